#include "pond/PondClass.h"

#include "engine/Camera.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/EasyBehaviour.h"
#include "pond/ClickTapClass.h"
#include "pond/DamageFrameClass.h"
#include "pond/PondViewportClass.h"
#include "scenes/KoiTemplate.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>
#include <numbers>

namespace
{
int32_t GameStartTime()
{
    return GameClass::Obj ? GameClass::Obj->GetGameStartTime() : 0;
}

int32_t GameClockSinceStart()
{
    return lib::utils::Common::getTimer() - GameStartTime();
}
}  // namespace

PondClass::PondClass()
{
    Obj = this;
    _lastPauseTime = -1;
    _pauseTimeAccumulator = 0;
}

PondClass::~PondClass()
{
    if (Obj == this)
        Obj = nullptr;
}

void PondClass::Initialise(PondClass* inPond)
{
    lib::utils::Common::OutputAppendText("PondClass::Initialise", lib::utils::Common::LOG_GAME_START);
    Obj = inPond;
    _lastPauseTime = GameStartTime();
    _pauseTimeAccumulator = 0;
}

void PondClass::Paused(bool inPaused)
{
    if (inPaused == Paused())
        return;
    if (inPaused)
        _lastPauseTime = GameClockSinceStart();
    else
    {
        _pauseTimeAccumulator += GameClockSinceStart() - _lastPauseTime;
        _lastPauseTime = -1;
    }
}

int32_t PondClass::GetCurrentTime()
{
    if (Paused())
        return _lastPauseTime - _pauseTimeAccumulator;
    return GameClockSinceStart() - _pauseTimeAccumulator;
}

engine::Transform* PondClass::GetHolder(eHolder inKey) const
{
    const auto index = static_cast<int32_t>(inKey);
    if (index < 0 || index >= static_cast<int32_t>(_holders.size()))
        return nullptr;
    return _holders[static_cast<std::size_t>(index)].get();
}

void PondClass::SetHolder(eHolder inKey, engine::Transform* inHolder)
{
    const auto index = static_cast<int32_t>(inKey);
    if (index >= 0 && index < static_cast<int32_t>(_holders.size()))
        _holders[static_cast<std::size_t>(index)] = inHolder;
}

void PondClass::Environment(EasyBehaviour* inEnvironment)
{
    _environment = inEnvironment;
}

void PondClass::ViewSize(float inWidth, float inHeight)
{
    _w = inWidth;
    _h = inHeight;
}

PlayerFishClass* PondClass::PutPlayerFishInPond(const std::shared_ptr<GeneticsClass>& inGenetics)
{
    if (PlayerFishClass* old = _fish1.get())
        engine::Destroy(old->gameObject());
    _fish1.reset();
    if (!inGenetics)
        return nullptr;
    engine::SceneObject* koi = scenes::MakeKoi(GetHolder(eHolder::PlayerFish));
    auto* fish = koi->AddComponent<PlayerFishClass>();
    fish->Initialise(inGenetics, 0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f);
    _fish1 = fish;
    return fish;
}

void PondClass::MakePondCamera(int32_t inSizeX, int32_t inSizeY)
{
    _pondCamera = std::make_unique<PondViewportClass>(this, inSizeX, inSizeY);
}

void PondClass::MainCamera(engine::Camera* inCamera)
{
    _mainSceneCamera = inCamera;
}

float PondClass::MainCameraSize() const
{
    const engine::Camera* camera = _mainSceneCamera.get();
    return camera ? camera->orthographicSize : 0.0f;
}

void PondClass::MainCameraSize(float inSize)
{
    if (engine::Camera* camera = _mainSceneCamera.get())
        camera->orthographicSize = inSize;
}

void PondClass::ClickTap(ClickTapClass* inMarker)
{
    _pondClickTap = inMarker;
}

const lib::utils::Vec2& PondClass::PondCameraTarget()
{
    // The mating wheel and the breeding intro come with their own targets.
    if (PlayerFishClass* fish = _fish1.get())
        return fish->Position();
    _cameraTargetScratch.Set(0.0f, 0.0f);
    return _cameraTargetScratch;
}

void PondClass::FrameUpdate_UpdateTheCamera(float inElapsedSeconds)
{
    if (!_pondCamera)
        return;
    _pondCamera->FrameUpdate(PondCameraTarget(), inElapsedSeconds);
    if (engine::Camera* camera = _mainSceneCamera.get())
    {
        const engine::Vector3 p = camera->transform()->localPosition();
        camera->transform()->localPosition({_pondCamera->Center().x, _pondCamera->Center().y, p.z});
    }
}

void PondClass::ReportFrameError(const std::string& inMessage)
{
    if (_repeatingErrorFound)
        return;
    _repeatingErrorFound = true;
    GameClass::HandleError(inMessage, false);
}

void PondClass::FrameUpdate_UpdateTheDamageFrame(bool inAscending)
{
    DamageFrameClass* frame = DamageFrameClass::Obj();
    if (!frame)
    {
        ReportFrameError(inAscending ? "PondClass::FrameUpdate_Call Error _damageFrame == null"
                                     : "PondClass::FrameUpdate_Call Error _damageFrame 2 == null");
        return;
    }
    float a = frame->alpha();
    if (inAscending)
    {
        if (a > 0.0f)
            frame->alpha(a -= 0.05f);
        if (a <= 0.0f)
        {
            frame->alpha(0.0f);
            AudioClass::Stop(DamageFrameClass::SOUND);
        }
        return;
    }
    if (frame->Triggered)
    {
        if (a < 0.5f)
            frame->alpha(a + 0.025f);
        AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP,
                         frame->alpha(), false);
    }
    else if (a > 0.0f)
    {
        a -= 0.025f;
        if (a <= 0.0f)
        {
            frame->alpha(0.0f);
            AudioClass::Stop(DamageFrameClass::SOUND);
        }
        else
        {
            frame->alpha(a);
            AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, a,
                             false);
        }
    }
}

namespace
{
engine::Routine FadeSFXRedRoutine(float inInitial, float inFadeDuration)
{
    float volume = inInitial;
    while (volume > 0.0f)
    {
        AudioClass::Play(DamageFrameClass::SOUND, AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, volume,
                         false);
        co_await engine::NextFrame{};
        volume -= engine::Time::deltaTime() / inFadeDuration * inInitial;
    }
    AudioClass::Stop(DamageFrameClass::SOUND);
}
}  // namespace

void PondClass::FadeSFXRed(float inFadeDuration)
{
    // The frame itself hosts the fade: it outlives the pond's deactivation.
    if (DamageFrameClass* frame = DamageFrameClass::Obj())
        frame->StartRoutine(FadeSFXRedRoutine(frame->alpha(), inFadeDuration));
}
