#pragma once
// The base of the pond screen's info panels.

class InfoPanelClass
{
public:
    virtual ~InfoPanelClass() = default;

    // Seconds the panel stays open after fading in before it minimises.
    float MinimiseDelay() const { return _minimiseDelay; }
    void MinimiseDelay(float inSeconds) { _minimiseDelay = inSeconds; }
    // How often an existing panel was raised again.
    int Refreshes() const { return _refreshes; }
    void Refresh() { ++_refreshes; }

private:
    float _minimiseDelay = 0.0f;
    int _refreshes = 0;
};
