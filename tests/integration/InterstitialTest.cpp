// The server's own picture over the loading screen, from a real start-up against the stand-in: it comes
// from the reply, the content server or the cache, holds the bar's last stretch until it has closed, and
// a failing one lets the start-up go on.
#include "StartUpFixture.h"
#include "engine/Picture.h"
#include "engine/ui/UI.h"
#include "platform/sdk/FakeSdks.h"
#include "services/CallableInterstitial.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/ui/DeepLinkStackProcessor.h"
#include "state/content/BVGCache.h"

namespace
{
using State = CallableInterstitial::InterstitialState;

// Encodes a real PNG, so that the client's own decoding is tested too. Each pixel takes four
// bytes, all 200; a picture of 16 by 8 has 512 of them. Only the size matters to the tests.
std::string Png(int inWidth, int inHeight)
{
    engine::Texture texture;
    texture.width = inWidth;
    texture.height = inHeight;
    texture.pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(inWidth * inHeight * 4), 200);
    const auto bytes = engine::picture::EncodePng(texture);
    // Copied by iterators, because the encoded bytes may contain zeros that would end a C string.
    return std::string(bytes.begin(), bytes.end());
}

// A reply with the picture in its body. Link and ad type keep their defaults, so the event for
// such a picture has no parameters.
standin::InterstitialReply PictureReply(std::string inFilename, std::string inBody)
{
    standin::InterstitialReply reply;
    reply.filename = std::move(inFilename);
    reply.body = std::move(inBody);
    return reply;
}

class Interstitial : public StartUpGame
{
protected:
    // The recording analytics are installed before any test launches the game, so no event is
    // missed. The member is declared last but is already initialised when this body runs.
    Interstitial() { platform::Services::UseAnalytics(analytics); }

    // Before the interstitial object exists, and once it is gone, the state counts as Idle, so the
    // waits can poll from the first frame.
    static State StateNow() { return CallableInterstitial::Obj ? CallableInterstitial::Obj->State() : State::Idle; }

    // Runs to the fully shown picture; the bar's last stretch holds just past its half meanwhile.
    bool RunToShown()
    {
        // A picture that never appears ends in false, and the caller's assertion then stops the
        // test.
        if (!RunUntil([] { return StateNow() == State::HasFadedInFully; }, 90))
            return false;
        EXPECT_NEAR(ScreenLoadingClass::Obj->Progress(LoadingPhase::PROGRESS_BAR_OFFSET), 0.5217f, 1e-3f);
        // Another second must change nothing: the picture does not close by itself, and the
        // loading screen stays until a tap or the back key.
        RunFor(1);
        EXPECT_EQ(StateNow(), State::HasFadedInFully);
        EXPECT_FALSE(ScreenLoadingClass::Obj->ReadyToCloseLoadingScene()) << "the bar waits for the picture";
        return true;
    }

    void TapPicture()
    {
        engine::Canvas::ForceUpdateCanvases();
        const auto* rect = static_cast<const engine::RectTransform*>(CallableInterstitial::Obj->transform());
        engine->systems().input.FingerDown(0, engine::WorldRect(rect).center());
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }

    // Flattens each recorded event into parameter names, each followed by its value if that is an
    // integer. A parameter spring with value 1 becomes {"spring", "1"}, an event without
    // parameters an empty list. Values of other types are left out.
    std::vector<std::vector<std::string>> InterstitialEvents() const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& event : analytics->Named("Interstitial"))
        {
            std::vector<std::string> flat;
            for (const auto& parameter : event.parameters)
            {
                flat.push_back(parameter.name);
                if (const auto* number = std::get_if<std::int64_t>(&parameter.value))
                    flat.push_back(std::to_string(*number));
            }
            out.push_back(flat);
        }
        return out;
    }

    std::string LastRequestUrlField(const std::string& inName) const
    {
        for (const auto& record : server->Requests())
            if (record.target == "GetInterstitial")
                for (const auto& [key, value] : record.fields)
                    if (key == inName)
                        return value;
        return "<none>";
    }

    std::shared_ptr<platform::FakeAnalytics> analytics =
        std::make_shared<platform::FakeAnalytics>(platform::Services::Answers());
};

TEST_F(Interstitial, EachSourceShowsAndATapStoresItsLinkAndLetsTheGameStart)
{
    // One flag at most is set per case and names where the picture comes from.
    struct Case
    {
        const char* name;
        const char* contentType;
        bool inBody, onContentServer, cached;
    };
    // The cached one first: the others' pictures join the cache.
    for (const Case c : {Case{"cache", "image/png", false, false, true}, Case{"body", "image/png", true, false, false},
                         Case{"content", "text/plain", false, true, false}})
    {
        SCOPED_TRACE(c.name);
        StartServer();
        if (c.cached)
        {
            const std::string png = Png(12, 6);
            // The cache keeps the file with the prefix "server_ihi_", while requests and replies
            // use the bare name: "server_ihi_cached.png" here is "cached.png" there. It has to be
            // written before Launch to be listed in the request.
            ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_cached.png", BVGCache::Bytes(png.begin(), png.end())));
        }
        standin::InterstitialReply reply;
        reply.filename = c.cached ? "cached.png" : "promo.png";
        reply.stack = "PS";
        reply.adType = "spring";
        reply.contentType = c.contentType;
        // The body is the picture itself, the word CDN when the content server holds it, or empty,
        // in which case the client takes the named file from its cache.
        reply.body = c.inBody ? Png(16, 8) : c.onContentServer ? "CDN" : "";
        if (c.onContentServer)
            reply.contentPicture = Png(20, 10);
        server->SetInterstitial(reply);
        Launch();
        ASSERT_TRUE(RunToShown()) << Describe();
        if (c.cached)
        {
            EXPECT_EQ(LastRequestUrlField("cachedFiles"), "cached.png");
        }
        // The pictures are 12, 16 and 20 wide. A width of 8 is refused, as the failing cases below
        // show.
        EXPECT_GT(CallableInterstitial::Obj->Picture()->width, 8);

        TapPicture();
        // The tap only stores the link. It is used after the loading screen has gone, and the
        // stack is empty again by then.
        EXPECT_EQ(StackProcessor::ScreenStack(), std::optional<std::string>("PS"));
        ASSERT_TRUE(RunUntil([] { return GameController::Obj && GameController::Obj->LoadingScreenCleared(); }))
            << Describe();
        EXPECT_EQ(InterstitialEvents(), (std::vector<std::vector<std::string>>{{"spring", "1"}}));
        EXPECT_FALSE(StackProcessor::ScreenStack()) << "the link was replayed after the loading screen went";
        // Whatever the source, the picture is in the cache afterwards.
        EXPECT_TRUE(BVGCache::IsFileCached("server_ihi_" + reply.filename));
        EndRun();
        // The analytics outlive the run, so the events are emptied; otherwise the next case would
        // find this one's among its own.
        analytics->events.clear();
        server->Stop();
        server.reset();
    }
}

TEST_F(Interstitial, TheBackKeyClosesAShownPictureAndATapWhileFadingInDoesNothing)
{
    StartServer();
    server->SetInterstitial(PictureReply("promo.png", Png(9, 9)));
    Launch();
    ASSERT_TRUE(RunUntil([] { return StateNow() == State::IsFadingIn; }, 90)) << Describe();
    // The back key comes too early here: during the fade-in it sends no event and does not close
    // the picture, which still reaches its fully shown state.
    engine->systems().input.BackPressed();
    Step();
    EXPECT_TRUE(InterstitialEvents().empty());
    ASSERT_TRUE(RunToShown()) << Describe();
    engine->systems().input.BackPressed();
    Step();
    EXPECT_EQ(StateNow(), State::IsFadingOut);
    // Without an ad type the event goes without parameters.
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::vector<std::string>>{{}}));
    ASSERT_TRUE(RunUntil([] { return GameController::Obj && GameController::Obj->LoadingScreenCleared(); }))
        << Describe();
    // The closing is reported once; neither the fade-out nor the rest of the start-up adds an
    // event.
    EXPECT_EQ(InterstitialEvents().size(), 1u);
}

TEST_F(Interstitial, AFailingPictureLetsTheStartUpGoOn)
{
    struct Case
    {
        const char* name;
        std::optional<standin::Fault> fault;
        std::string filename;
        int width;
    };
    // The first two cases spoil the request itself; the others deliver a sound PNG that is refused
    // for its width or its file name. The width is refused at 8, while the test above shows a
    // picture 9 wide.
    for (const Case& c :
         {Case{"status 500", standin::Fault::HttpError(500), "a.png", 16},
          Case{"no answer in 3 s", standin::Fault::Hold(), "a.png", 16},
          Case{"8 pixels wide", std::nullopt, "a.png", 8}, Case{"dots only", std::nullopt, "..", 16},
          Case{"a path", std::nullopt, "x/../a.png", 16}, Case{"101 letters", std::nullopt, std::string(101, 'a'), 16}})
    {
        SCOPED_TRACE(c.name);
        StartServer();
        server->SetInterstitial(PictureReply(c.filename, Png(c.width, 4)));
        if (c.fault)
            server->InjectFault("GetInterstitial", *c.fault);
        Launch();
        bool shown = false;
        ASSERT_TRUE(RunUntil(
            [&]
            {
                // The fade-in is a passing state that would be over when the wait ends, so it is
                // noted while the wait runs and kept once seen.
                shown = shown || StateNow() == State::IsFadingIn;
                return GameController::Obj && GameController::Obj->LoadingScreenCleared();
            },
            90))
            << Describe();
        EXPECT_FALSE(shown);
        EXPECT_TRUE(InterstitialEvents().empty());
        EndRun();
        // The answer held back in the second case is let go before the server is stopped. Each
        // case then starts with a new server, free of the earlier fault.
        server->Release();
        server->Stop();
        server.reset();
    }
}

}  // namespace
