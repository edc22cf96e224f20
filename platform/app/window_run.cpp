/*
 * Runs the game in a real window, either played by hand or driven by a script, and turns the
 * outcome into an exit code. A session opens the window, renderer and overlay, then one of two
 * loops advances the world a frame at a time. In the interactive loop, window events go to a modal
 * card or to the game, and what the game receives is also handed to the recorder in the same
 * order, so that a replay can follow the run. The scripted loop takes its frames from the script
 * runner and ignores the player's input. Both loops hold back the buffer swap until screenshots of
 * the frame have been read, and share one set of flags for focus, press and pending-swap state.
 */
#include "platform/app/window_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include <SDL.h>

#include "platform/ads/ads.h"
#include "platform/app/presenter.h"
#include "platform/app/recorder.h"
#include "platform/app/runner.h"
#include "platform/app/scene_guard.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/vibration.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"
#include "platform/graphics/screen.h"
#include "platform/input/back.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/store/prefs.h"
#include "platform/ui/imgui/imgui_backend.h"
#include "platform/ui/imgui/imgui_layer.h"

#ifdef __EMSCRIPTEN__
#include "platform/app/web_page.h"
#endif

namespace hr {
namespace {

using input::RawEvent;
using SteadyClock = std::chrono::steady_clock;

// The longest real frame passed on: a stall (a dragged window, a suspended laptop) counts as
// one second, which a recording can carry and long presses can measure sensibly.
constexpr double kLongestFrame = 1.0;

// The name carries the local time from year down to second, so names sort in the order the shots
// were taken. It comes to 30 characters, well inside the 64-byte buffer.
std::string screenshotName()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "screenshot-%Y%m%d-%H%M%S.png", &local);
    return buf;
}

// The script ends when the window is closed in the middle of it.
struct WindowClosed {};

// Owns everything that lives as long as the window. open() must succeed before either run method
// is called, since both use presenter_ and renderer_ without checking them. The destructor also
// copes with an open() that stopped half way.
class Session {
public:
    Session(Engine& engine, const Options& options, bool scripted, const present::GameArt& art)
        : engine_(engine), world_(engine.world()), options_(options), scripted_(scripted), art_(art)
    {
    }

    // Teardown order matters. The hooks that point into this session go first, then the presenter
    // leaves the world's systems before it is destroyed. The backend refers to the presenter and
    // the presenter to the renderer, so each goes before what it refers to. The window goes last,
    // because the others may still need its graphics context to release what they hold.
    ~Session()
    {
#ifdef __EMSCRIPTEN__
        web::onVisibility(nullptr);
#endif
        imgui::setBackend(nullptr);
        input::setQuitQuestion(nullptr);
        // Null when open() failed before the presenter was made; nothing was added to the world
        // then.
        if (presenter_)
            world_.removeSystem(presenter_.get());
        backend_.reset();
        presenter_.reset();
        device::setVibrationHandler(nullptr);
        imgui_.shutdown();
        renderer_.reset();
        window_.destroy();
    }

    // False (with the reason on standard error) when no window can be drawn in.
    bool open()
    {
        gfx::WindowOptions wo;
        wo.title = "hitroom";
        wo.width = options_.width;
        wo.height = options_.height;
        wo.fullscreen = options_.fullscreen;
        wo.vsync = !scripted_; // a script runs as fast as drawing allows
        if (!window_.create(wo)) {
            std::fprintf(stderr, "hitroom: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        // Needs the window's graphics context, so it comes after window_.create().
        renderer_ = gfx::Renderer::create();
        if (!renderer_) {
            std::fprintf(stderr, "hitroom: this window cannot be drawn in (OpenGL 3.3 or GLES 3 needed)\n");
            return false;
        }
        // A failure here does not stop the run: the context stays null, the presenter is given
        // nullptr, and no backend is installed below.
        if (!imgui_.init(window_))
            log::warning("window: the immediate-mode interface is not available");
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        // Sets the screen size before the presenter is built and before runWindow loads the scene,
        // so both start with the real drawable size. The recorder is not open yet, so no resize
        // note is written.
        resized();
        screen::setDpi(gfx::screenDpi(SDL_GetWindowDisplayIndex(window_.sdlWindow())));
        const glm::ivec2 d = window_.drawableSize();
        // The cursor starts in the middle: a 1280x720 drawable gives (640, 360).
        VirtualCursor::current().setPosition(glm::vec2(d) * 0.5f);

        presenter_ = std::make_unique<present::Presenter>(world_, *renderer_, imgui_.context() ? &imgui_ : nullptr, art_);
        world_.addSystem(presenter_.get());
        if (imgui_.context()) {
            backend_ = std::make_unique<present::ImGuiBackend>(*presenter_);
            imgui::setBackend(backend_.get());
        }
        device::setVibrationHandler([] { gfx::vibrate(); });
        input::setQuitQuestion([this] { presenter_->overlay().askQuit(); });
#ifdef __EMSCRIPTEN__
        // A hidden page pauses and saves as focus loss does, at once: a phone may close a
        // hidden tab without a word.
        web::onVisibility([this](bool visible) { focus(visible); });
#endif

        // A scripted run answers as the headless one does: no ad comes unless the script says so.
        AdSettings ads;
        // These settings are used by a scripted run alone; otherwise windowSettings() builds its
        // own from the same option.
        ads.enabled = options_.ads;
        AdService::instance().configure(scripted_ ? ads : AdService::windowSettings(options_.ads));
        return true;
    }

    // Plays until the window is closed or the quit card is confirmed. Returns 0 for a clean run, 3
    // when a scene or template failed to load during it, and 2 when the recording or the final
    // screenshot could not be written; 3 takes precedence over 2.
    int runInteractive()
    {
        guard_.start(world_.sceneName(), world_.scenesLoaded(), world_.failedLoads(), Time::real());
        // A baseline, so that failures counted before the loop do not affect the exit code.
        const long long failedAtStart = world_.failedLoads() + content::failedTemplateLoads();
        if (!options_.record.empty()) {
            std::string why;
            if (!recorder_.open(options_.record, why)) {
                std::fprintf(stderr, "hitroom: cannot write the recording \"%s\": %s\n", options_.record.c_str(), why.c_str());
                return 2;
            }
            // Written before the first frame: a replay has to begin from the same seed, screen
            // size, scene and stored values.
            recorder_.header(options_.seed, screen::width(), screen::height(), options_.scene, Prefs::all());
        }
        // The variable's presence is enough, even with an empty value.
        const bool reportFirst = std::getenv("HITROOM_TIMING") != nullptr;
        auto last = SteadyClock::now();
        bool first = true;
        while (true) {
            const auto start = SteadyClock::now();
            // The first frame has no earlier one to measure from, so it counts as a sixtieth of a
            // second. Later ones use the time between loop starts, clamped: a stall of 5 s is
            // passed on as 1 s.
            double dt = first ? 1.0 / 60 : std::chrono::duration<double>(start - last).count();
            dt = std::clamp(dt, 0.0, kLongestFrame);
            last = start;

            // Before the provider's tick, which counts play into its keys.
            std::array<int, std::size(AdService::kKeys)> providerKeys{};
            // A key that is absent reads as getInt's default here; noteAdsAfterFrame compares
            // against these values once the frame is over.
            for (std::size_t i = 0; i < providerKeys.size(); ++i)
                providerKeys[i] = Prefs::getInt(AdService::kKeys[i]);
            // Must come before the frame: what it queues and records belongs to the step that
            // follows, and the recording has to show it ahead of that step.
            betweenFrames();
            // The history's length before the frame marks where this frame's new entries begin.
            const std::size_t shownBefore = AdService::instance().history().size();
            world_.frame(dt);
            // The step is recorded with the same clamped dt the world was given, after the inputs
            // that led up to it and before the preference lines noted next.
            recorder_.step(dt);
            noteAdsAfterFrame(shownBefore, providerKeys);
            recoverFromFailedScene();

            if (first && reportFirst) {
                std::fprintf(stderr, "hitroom: first frame drawn\n");
                std::fflush(stderr);
            }
            first = false;
            // F12 sets the flag while events are pumped at the end of one pass, so the picture is
            // of the next frame drawn. It is read before the swap, after which the back buffer's
            // contents are undefined.
            if (screenshotWanted_) {
                screenshotWanted_ = false;
                const std::string name = screenshotName();
                if (std::string why; renderer_->saveScreenshot(name, &why))
                    log::info("screenshot " + name);
                else
                    log::warning("screenshot not written: " + name + " (" + why + ")");
            }

            // Pumped after drawing but before the swap, so leaving the loop here keeps the last
            // frame in the back buffer for finalScreenshot(). Input gathered now reaches the game
            // in the next pass.
            pump(true);
            if (window_.closeRequested() || presenter_->overlay().quitConfirmed())
                break;
            window_.swap();
#ifdef __EMSCRIPTEN__
            // The browser shows the frame and delivers input while the loop waits for it.
            web::nextFrame();
#else
            // The wait is measured from the start of the pass: a frame that took 5 ms sleeps for
            // about 11.7 ms, and one that took 20 ms does not sleep at all.
            if (!window_.context().vsync) {
                // No vsync here: hold the frame to about sixty a second instead of spinning.
                const auto due = start + std::chrono::microseconds(16667);
                std::this_thread::sleep_until(due);
            }
#endif
        }
#ifdef __EMSCRIPTEN__
        web::showStopped("hitroom has stopped", "Your progress is saved. Reload the page to play again.");
#endif
        world_.broadcastQuit();
        // The sum grows if any scene or template load failed since the baseline, even when the
        // window recovered by going back to a good scene.
        int code = world_.failedLoads() + content::failedTemplateLoads() > failedAtStart ? 3 : 0;
        // The screenshot is attempted whatever the code is, but its failure does not replace a 3.
        if (!options_.screenshot.empty() && !finalScreenshot() && code == 0)
            code = 2;
        recorder_.close();
        // Asked after close(), so that a failure while finishing the file is reported too.
        if (!recorder_.failure().empty()) {
            std::fprintf(stderr, "hitroom: the recording \"%s\" could not be written to the end: %s\n",
                         options_.record.c_str(), recorder_.failure().c_str());
            if (code == 0)
                code = 2;
        }
        return code;
    }

    // The PNG of the last frame that --screenshot asks for; false (said on standard error) when
    // it cannot be written.
    bool finalScreenshot()
    {
        // This text stays as the reason when the first test fails, because saveScreenshot() is
        // then never called to replace it.
        std::string why = "no frame has been drawn";
        if (presenter_->framesDrawn() > 0 && renderer_->saveScreenshot(options_.screenshot, &why))
            return true;
        std::fprintf(stderr, "hitroom: cannot write the screenshot \"%s\": %s\n", options_.screenshot.c_str(), why.c_str());
        return false;
    }

    // Runs the commands through a ScriptRunner, which calls back into the session for each frame
    // and screenshot. Returns the runner's code, or 0 when the window is closed part way; a final
    // screenshot that cannot be written turns 0 into 2.
    int runScript(const std::vector<ScriptCommand>& commands)
    {
        // A class local to a member function has that function's access, so it can reach the
        // session's private members. It lives on the stack and outlasts the runner that uses it.
        class Driver : public FrameDriver {
        public:
            explicit Driver(Session& s) : s_(s) {}
            void frame(double dt) override { s_.scriptedFrame(dt); }
            bool screenshot(const std::string& file, std::string& why) override
            {
                if (s_.presenter_->framesDrawn() == 0) {
                    why = "no frame has been drawn yet";
                    return false;
                }
                if (std::string reason; !s_.renderer_->saveScreenshot(file, &reason)) {
                    why = "cannot write " + file + ": " + reason;
                    return false;
                }
                return true;
            }

        private:
            Session& s_;
        } driver(*this);

        int code = 0;
        try {
            // Each line is flushed at once, so a program reading the output through a pipe sees it
            // as the script advances.
            ScriptRunner runner(engine_, driver, [](const std::string& l) {
                std::printf("%s\n", l.c_str());
                std::fflush(stdout);
            }, options_.frameStep);
            // WindowClosed is thrown from scriptedFrame() and unwinds through the runner, which is
            // how a script stops in the middle of a long wait.
            code = runner.run(commands);
        } catch (const WindowClosed&) {
            code = 0;
        }
        if (!options_.screenshot.empty() && !finalScreenshot() && code == 0)
            code = 2;
        world_.broadcastQuit();
        return code;
    }

private:
    // A frame of a script: the window only answers being closed; input comes from the script.
    void scriptedFrame(double dt)
    {
        // The previous frame is swapped here rather than right after it was drawn. A screenshot
        // command between two frames, and the final one, can therefore still read it from the back
        // buffer. The first frame has nothing to show yet.
        if (swapPending_)
            window_.swap();
        swapPending_ = false;
        pump(false);
        // Thrown before the world advances, so closing the window adds no further frame.
        if (window_.closeRequested())
            throw WindowClosed{};
        AdService::instance().tick(Time::real());
        presenter_->overlay().update(Time::real());
        world_.frame(dt);
        swapPending_ = true;
    }

    // Outside events between two frames: the ad provider's clock, the cards, and what a
    // recording needs to replay them.
    void betweenFrames()
    {
        AdService& ads = AdService::instance();
        ads.tick(Time::real());
        present::Overlay& overlay = presenter_->overlay();
        overlay.update(Time::real());
        recordOverlay();
        // Readiness as the game would find it, written whenever a replay would find it different.
        if (!ads.fullscreenShowing() && !ads.rewardedShowing()) {
            // For example, with replayReady_ at {false, false} and a fullscreen ad now ready, "ad
            // ready fullscreen on" is written once; later passes find the two equal and write
            // nothing. While an ad is showing the comparison is skipped.
            const bool now[2] = {ads.isFullscreenReady(), ads.isRewardedReady()};
            static const char* kinds[2] = {"fullscreen", "rewarded"};
            for (int i = 0; i < 2; ++i)
                if (now[i] != replayReady_[i]) {
                    replayReady_[i] = now[i];
                    recorder_.command(std::string("ad ready ") + kinds[i] + (now[i] ? " on" : " off"));
                }
        }
        // A card that opens during a press takes the pointer: the game sees the press end.
        const bool modal = overlay.modal();
        // modalBefore_ limits this to the pass in which the card opens. From then on deliver()
        // sends pointer events to the card, so without this the game would go on seeing a held
        // press.
        if (modal && !modalBefore_ && gamePointerDown_)
            for (const RawEvent& e : sdl_.release())
                toGame(e);
        modalBefore_ = modal;
    }

    // Lets the guard judge each frame's load counters. Depending on its answer this does nothing,
    // asks the player whether to quit, or loads the last good scene.
    void recoverFromFailedScene()
    {
        const std::string scene = world_.sceneName();
        const auto action = guard_.afterFrame(scene, world_.scenesLoaded(), world_.failedLoads(), Time::real());
        if (action == present::SceneGuard::Action::none)
            return;
        if (action == present::SceneGuard::Action::askQuit) {
            recorder_.command("# scene \"" + scene + "\" could not be loaded here");
            presenter_->overlay().askQuit();
            return;
        }
        const std::string back = guard_.goodScene();
        log::warning("window: scene \"" + scene + "\" could not be loaded; back to \"" + back + "\"");
        recorder_.command("# scene \"" + scene + "\" could not be loaded here; the window went back to \"" + back + "\"");
        // When the good scene will not load either, there is nowhere left to return to, so the
        // player is asked to quit.
        if (!world_.loadSceneNow(back))
            presenter_->overlay().askQuit();
        // Hands over the counters as they stand after the attempt, so the guard has a fresh
        // starting point that includes this load.
        guard_.wentBack(world_.scenesLoaded(), world_.failedLoads(), Time::real());
    }

    void noteAdsAfterFrame(std::size_t historyBefore, const std::array<int, std::size(AdService::kKeys)>& keysBefore)
    {
        // An ad shown during the frame uses up its readiness in the replay as well. Clearing the
        // flag makes betweenFrames() write a new "on" line if another ad is ready afterwards.
        const auto& h = AdService::instance().history();
        for (std::size_t i = historyBefore; i < h.size(); ++i) {
            if (h[i] == "ad shown fullscreen")
                replayReady_[0] = false;
            else if (h[i] == "ad shown rewarded")
                replayReady_[1] = false;
        }
        // The provider's own throttling keys, so the replay's store matches.
        for (std::size_t i = 0; i < keysBefore.size(); ++i)
            if (const char* key = AdService::kKeys[i]; Prefs::hasKey(key) && Prefs::getInt(key) != keysBefore[i])
                recorder_.command(std::string("set pref ") + key + " " + std::to_string(Prefs::getInt(key)));
    }

    // Called after each input a card takes and after each overlay update, so the card's actions
    // land in the recording in order with the inputs and steps around them.
    void recordOverlay()
    {
        for (const std::string& a : presenter_->overlay().takeActions())
            recorder_.command(a);
    }

    // The one way input reaches the game from this session. Queueing and recording happen
    // together, so the recording holds the same events the game was given.
    void toGame(const RawEvent& e)
    {
        if (e.kind == RawEvent::keyDown || e.kind == RawEvent::keyUp)
            if (!present::Recorder::writable(e.key))
                return; // a key no script can name is kept from the game, so replays match
        // Tracks whether the game believes the pointer is pressed, which betweenFrames() needs
        // when a card opens. Events a card takes do not pass here and leave it alone.
        if (e.kind == RawEvent::pointerDown)
            gamePointerDown_ = true;
        else if (e.kind == RawEvent::pointerUp)
            gamePointerDown_ = false;
        input::queue(e);
        recorder_.input(e, screen::height());
    }

    void resized()
    {
        // A drawable with no area, as a minimised window may report, is ignored and the last real
        // size stays in force.
        const glm::ivec2 d = window_.drawableSize();
        if (d.x <= 0 || d.y <= 0)
            return;
        // Updated even when the drawable is unchanged, since the window's own size is passed along
        // with it. The test below then drops repeats, as when both size events arrive for one
        // change.
        sdl_.setSizes(window_.windowSize(), d);
        if (d.x == screen::width() && d.y == screen::height())
            return;
        screen::setSize(d.x, d.y);
        if (recorder_.isOpen())
            recorder_.command("# the window became " + std::to_string(d.x) + "x" + std::to_string(d.y) +
                              " here; the replay keeps its --size");
    }

    void focus(bool focused)
    {
        // focusLost_ holds the opposite of the current state, so unequal values mean no change: a
        // gain (true) while focusLost_ is false returns here, and so does a second loss.
        if (focused != focusLost_)
            return; // already so (focus and background events both arrive)
        focusLost_ = !focused;
        present::SoundService* sound = present::SoundService::current();
        if (!focused) {
            // Held keys and presses are let go before the game hears of the loss and is paused,
            // since their real releases may go to another window. They are also recorded ahead of
            // "focus lost". Regaining focus undoes the steps in reverse: the world resumes first,
            // then it is told.
            for (const RawEvent& e : sdl_.release())
                toGame(e);
            world_.broadcastFocus(false);
            world_.pause();
            if (sound)
                sound->mixer().pauseAll();
            recorder_.command("focus lost");
        } else {
            world_.resume();
            world_.broadcastFocus(true);
            if (sound)
                sound->mixer().resumeAll();
            recorder_.command("focus gained");
        }
    }

    // Handles the waiting window events. Size and display changes are followed in both kinds of
    // run; with takeInput false, everything after that is dropped, so the player's keys and focus
    // changes cannot disturb a script.
    void pump(bool takeInput)
    {
        window_.pumpEvents([&](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    resized();
                else if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    screen::setDpi(gfx::screenDpi(e.window.data1));
            }
            if (!takeInput)
                return;
            if (imgui_.context())
                imgui_.processEvent(e);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                focus(false);
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                focus(true);
#ifdef __EMSCRIPTEN__
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN)
                focus(false);
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SHOWN)
                focus(true);
#endif
            else if (e.type == SDL_APP_WILLENTERBACKGROUND)
                focus(false);
            else if (e.type == SDL_APP_DIDENTERFOREGROUND)
                focus(true);
            // One SDL event may become several raw events or none; each is routed separately, so a
            // card opened or closed by one affects where the next goes.
            for (const RawEvent& r : sdl_.translate(e))
                deliver(r);
        });
    }

    // Chooses between the card and the game. A modal card takes pointer events and the press of
    // the back key; other keys still go to the game, F12 included, which also asks for a
    // screenshot.
    void deliver(const RawEvent& e)
    {
        present::Overlay& overlay = presenter_->overlay();
        const bool pointer = e.kind == RawEvent::pointerDown || e.kind == RawEvent::pointerUp || e.kind == RawEvent::pointerMove;
        if (pointer && overlay.modal()) {
            overlay.pointer(e.kind, e.position);
            recordOverlay();
            return;
        }
        if (e.kind == RawEvent::keyDown) {
            if (e.key == "f12")
                screenshotWanted_ = true;
            // A card takes the back key as it takes the pointer; otherwise the key goes to the
            // game's back action like any key, so a replay of it does the same.
            if (input::isBackKey(e.key) && overlay.modal()) {
                overlay.back();
                recordOverlay();
                return;
            }
        }
        toGame(e);
    }

    // The engine, world, options and art are references, so the caller must keep them alive for
    // the whole session.
    Engine& engine_;
    World& world_;
    const Options& options_;
    bool scripted_;
    const present::GameArt& art_;
    gfx::Window window_;
    std::unique_ptr<gfx::Renderer> renderer_;
    gfx::ImGuiLayer imgui_;
    std::unique_ptr<present::Presenter> presenter_;
    std::unique_ptr<present::ImGuiBackend> backend_;
    present::SdlInput sdl_;
    present::Recorder recorder_;
    bool focusLost_ = false;
    bool screenshotWanted_ = false;
    // True while a scripted frame has been drawn but not yet shown.
    bool swapPending_ = false;
    bool modalBefore_ = false;
    bool gamePointerDown_ = false;
    bool replayReady_[2] = {false, false}; // what a replay's ad service has: fullscreen, rewarded
    present::SceneGuard guard_;
};

} // namespace

// Returns 4 when no window can be drawn in and 3 when the first scene does not load; otherwise the
// code comes from the chosen run. The window opens before the scene loads, so the scene finds the
// screen size and presenter in place. The session's destructor cleans up on each of these returns.
int runWindow(Engine& engine, const Options& options, const std::vector<ScriptCommand>& commands, const present::GameArt& art)
{
    const bool scripted = !options.script.empty();
    Session session(engine, options, scripted, art);
    if (!session.open())
        return 4;
    if (!engine.loadScene(options.scene))
        return 3;
    return scripted ? session.runScript(commands) : session.runInteractive();
}

} // namespace hr
