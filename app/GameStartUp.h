#pragma once
// What the game executable does with the engine: registers the game's scenes and templates, opens the
// loading scene (whose component runs the start-up), and on quit flushes the open session and waits a
// few seconds at most for the server to take what is in flight.

#include <string>

class GameStartUp
{
public:
    // Seconds that a quit waits at most for queued messages, as a phone lets a paused game finish.
    static constexpr double QUIT_FLUSH_SECONDS = 3.0;

    // Registers the scenes and templates with the current engine and opens the loading scene.
    static void Launch();
    // The game has started: the first start set step 9 and the loading scene is gone (a refresh after
    // an error leaves the counter at 8, the game still started).
    static bool Started();
    // The stop alerts that end a start-up: the version too old, or not authorised.
    static bool Stopped();
    // The run's state in one line, for the log and for tests.
    static std::string Describe();
    // What the start-up still waits for in this frame: its step, the loading phases not yet full and the
    // requests in flight; empty once the game has started. The start-up waits log writes it each frame.
    static std::string WaitingFor();

    // The quit of the application: the running session is closed and sent.
    static void BeginQuit();
    // Messages still waiting for the server after the quit's flush.
    static bool QuitFlushPending();

    // Presses the first button of every open alert that has buttons; the number pressed.
    static int PressOpenAlerts();

    // Forgets the run: the game root, the start-up's static state and the registries it filled (the
    // next run in this process, or a test).
    static void ResetForNewRun();
};
