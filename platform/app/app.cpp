#include "platform/app/app.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "platform/ads/ads.h"
#include "platform/app/detail/recorder.h"
#include "platform/app/detail/window_run.h"
#include "platform/app/engine.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/audio/sound_recording.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "platform/core/content_root.h"
#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/core/player_file.h"
#include "platform/graphics/gl/window.h"
#include "platform/graphics/bitmap.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"
#include "platform/store/store_backend.h"
#include "platform/store/temp_store.h"

namespace hr {
namespace {

// Longer than any recording of hours of play; a script named by mistake (a device, a huge
// file) is not read without end.
constexpr std::size_t kLongestScript = 64 * 1024 * 1024;

// The whole script, or false with why when it cannot be read to the end (opening a folder
// succeeds; reading it does not).
bool readScript(const std::string& path, std::string& text, std::string& why)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        text.append(chunk, n);
        if (text.size() > kLongestScript) {
            std::fclose(f);
            why = "it is longer than a script may be (" + std::to_string(kLongestScript) + " bytes)";
            return false;
        }
    }
    const bool ok = !std::ferror(f);
    if (!ok)
        why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

// What standard output and the log have written: a full disk or a closed pipe would lose every
// answer of a script, and the run must not pass for one that gave them.
bool outputWritten(std::ofstream& logFile, bool logged, const std::string& say)
{
    const bool out = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (logged)
        logFile.flush();
    const bool log = !logged || logFile.good();
    if (!out)
        std::fprintf(stderr, "%sstandard output could not be written: answers and log lines are missing\n", say.c_str());
    if (!log)
        std::fprintf(stderr, "%sthe log could not be written to the end\n", say.c_str());
    return out && log;
}

} // namespace

int runApp(const std::vector<std::string>& args, const GameAssets& assets, const EngineOptions& game)
{
    // The program's lines on standard error begin with its name.
    const std::string& name = assets.name;
    const std::string say = name.empty() ? std::string() : name + ": ";
    std::string error;
    std::optional<Options> parsed = parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "%s%s\n(see %s --help)\n", say.c_str(), error.c_str(), name.c_str());
        return 2;
    }
    Options opt = *parsed;
    // Everything this run keeps (the log's sink, the store, the engine's state) lives here and
    // goes when the run ends.
    EngineContext context;
    ContextScope running(context);
    if (opt.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("%s\n", versionText());
        return 0;
    }

    // The script is read and checked before anything else happens (nothing touches the store
    // on a usage or script error).
    std::vector<ScriptCommand> commands;
    if (!opt.script.empty()) {
        std::string text, why;
        if (!readScript(opt.script, text, why)) {
            std::fprintf(stderr, "%scannot read the script \"%s\": %s\n", say.c_str(), opt.script.c_str(), why.c_str());
            return 2;
        }
        ScriptError se;
        if (!parseScript(text, commands, se)) {
            std::printf("%s\n", se.message().c_str());
            return 2;
        }
        // Found before anything runs, not half way through the script.
        for (const ScriptCommand& c : commands)
            if (opt.headless && c.info().needsWindow) {
                std::printf("%s\n", ScriptError{c.line, c.name + " needs a window: a headless run draws no frame (run "
                                                                   "without --headless; SDL_VIDEODRIVER=offscreen draws "
                                                                   "with no display)"}
                                         .message()
                                         .c_str());
                return 2;
            }
    }

    // A file named as the store that is not one (a text file, a device) is the player's
    // mistake: refused before anything could move it aside or write next to it.
    if (!opt.prefs.empty()) {
        if (const std::string why = PrefStore::refusal(opt.prefs, true); !why.empty()) {
            std::fprintf(stderr, "%s--prefs \"%s\" cannot hold saved progress: %s; the file is left as it is\n", say.c_str(),
                         opt.prefs.c_str(), why.c_str());
            return 2;
        }
    }
    // Files the run will write, checked before it starts: never through a link, never over a
    // file of another kind (a shared replay naming ~/.bashrc).
    if (!opt.record.empty()) {
        const std::string begins = present::Recorder::signature(name);
        if (const std::string why = playerFile::cannotWrite(opt.record, {begins, present::Recorder::kKindName});
            !why.empty()) {
            std::fprintf(stderr, "%scannot write the recording \"%s\": %s\n", say.c_str(), opt.record.c_str(), why.c_str());
            return 2;
        }
    }
    if (!opt.screenshot.empty()) {
        if (const std::string why = playerFile::cannotWrite(opt.screenshot, gfx::kPngFile); !why.empty()) {
            std::fprintf(stderr, "%scannot write the screenshot \"%s\": %s\n", say.c_str(), opt.screenshot.c_str(), why.c_str());
            return 2;
        }
    }

    // Without its content the game can show nothing: one line naming where it looked.
    if (!opt.content.empty())
        content::setRoot(opt.content);
    if (const std::string why = content::rootProblem(); !why.empty()) {
        std::fprintf(stderr, "%s%s\n", say.c_str(), why.c_str());
        return 3;
    }

    // A player's run with nowhere to show the window would play unseen: say so instead (before
    // the player's store is touched). A script runs anyway, offscreen where there is no display.
    if (!opt.headless && opt.script.empty() && !gfx::displayAvailable()) {
        std::fprintf(stderr, "%sthere is no display to show the window on (run with --headless, or set "
                             "SDL_VIDEODRIVER to choose a video driver)\n", say.c_str());
        return 4;
    }

    std::ofstream logFile;
    if (!opt.log.empty()) {
        logFile.open(opt.log, std::ios::binary | std::ios::trunc);
        if (!logFile) {
            std::fprintf(stderr, "%scannot write the log \"%s\"\n", say.c_str(), opt.log.c_str());
            return 2;
        }
        log::setSink([&logFile](log::Level level, std::string_view line) {
            logFile << '[' << log::levelName(level) << "] " << line << '\n';
            logFile.flush();
        });
    }

    std::unique_ptr<TempStore> temp;
    std::string storePath = opt.prefs;
    if (storePath.empty()) {
        // A script, headless or in the window, never touches the player's own progress.
        if (opt.headless || !opt.script.empty()) {
            temp = std::make_unique<TempStore>(name);
            storePath = temp->path();
        } else {
            storePath = PrefStore::defaultPath(name);
        }
    }
    const bool playersOwn = !opt.headless && opt.script.empty();
    PrefStore store;
    store.progress = assets.progress;
    store.open(storePath);
    // Not this game's store (another program's database, or ours with tables or triggers it
    // never makes): left exactly as it is, and nothing plays on it.
    if (const std::string& why = store.refusedBecause(); !why.empty()) {
        std::fprintf(stderr, "%s%s\n", say.c_str(),
                     (opt.prefs.empty() ? "the saved progress " + storePath + " cannot be used: "
                                        : "--prefs \"" + opt.prefs + "\" cannot hold saved progress: ")
                         .append(why)
                         .append("; the file is left as it is")
                         .c_str());
        if (playersOwn)
            gfx::showMessage(name + " cannot use its saved progress",
                             "The saved progress\n\n" + storePath + "\n\nis not " + name + "'s:\n" + why +
                                 ".\n\nIt is left as it is.");
        store.close();
        if (!opt.log.empty())
            log::setSink(nullptr);
        return 2;
    }
    if (store.inUseElsewhere()) {
        const std::string text = "The saved progress " + storePath + " is in use by another copy of " + name +
                                 " that is running. Close that one first: this one has read and changed nothing.";
        std::fprintf(stderr, "%s%s\n", say.c_str(), text.c_str());
        // A player who started the game from a menu sees no terminal. The box does not wrap
        // its lines, so they are short enough for a phone held upright.
#ifdef __EMSCRIPTEN__
        // In a browser the other copy is another tab or window of this site.
        if (playersOwn)
            gfx::showMessage(name + " is open elsewhere",
                             name + " is already open in another tab or window\nof this browser, with this saved progress.\n\n"
                                    "Close it there, then reload this page.\nThis one has read and changed nothing.");
#else
        if (playersOwn)
            gfx::showMessage(name + " is already running",
                             "Another copy of " + name + " is running\nwith this saved progress:\n\n" + storePath +
                                 "\n\nClose that copy first.\nThis one has read and changed nothing.");
#endif
        store.close();
        if (!opt.log.empty())
            log::setSink(nullptr);
        return 5;
    }
    StoreBackend backend(store);
    Prefs::setBackend(&backend);

    int code = 0;
    {
        // Sound in both builds; a headless run stays off the audio device unless told otherwise.
        audio::MixerOptions mo;
        mo.openDevice = opt.headless ? present::headlessWantsAudio() : true;
        mo.offline = !opt.audioOut.empty();
        present::SoundService sound(mo, assets.clips);
        EngineOptions eo = game;
        eo.seed = opt.seed;
        eo.width = opt.width;
        eo.height = opt.height;
        Engine engine(eo);
        AdService::instance().reset();
        present::SoundRecorder* recorder = nullptr;
        if (mo.offline) {
            auto r = std::make_unique<present::SoundRecorder>(sound.mixer());
            recorder = r.get();
            engine.addSystem(std::move(r));
        }
        if (opt.headless) {
            if (!engine.loadScene(opt.scene))
                code = 3;
            else {
                HeadlessDriver driver(engine.world());
                ScriptRunner runner(engine, driver, [](const std::string& l) { std::printf("%s\n", l.c_str()); std::fflush(stdout); },
                                    opt.frameStep);
                if (opt.script.empty()) {
                    std::vector<ScriptCommand> tenSeconds{{0, "wait", {"10"}}};
                    code = runner.run(tenSeconds);
                } else {
                    code = runner.run(commands);
                }
            }
            engine.world().broadcastQuit();
            if (recorder) {
                recorder->catchUp();
                if (!recorder->write(opt.audioOut)) {
                    std::fprintf(stderr, "%scannot write the sound \"%s\"\n", say.c_str(), opt.audioOut.c_str());
                    if (code == 0)
                        code = 2;
                }
            }
        } else {
            code = runWindow(engine, opt, commands, assets);
        }
        engine.world().unloadScene();
    }
    Prefs::setBackend(nullptr);
    // Progress the run made that did not reach the file (the log has said why): the run must
    // not pass for one whose play was kept.
    if (store.close() > 0) {
        std::fprintf(stderr, "%sprogress made in this run could not be saved in %s (the log says why)\n", say.c_str(),
                     storePath.c_str());
        if (code == 0)
            code = 6;
    }
    if (!outputWritten(logFile, !opt.log.empty(), say) && code == 0)
        code = 7;
    if (!opt.log.empty())
        log::setSink(nullptr);
    return code;
}

} // namespace hr
