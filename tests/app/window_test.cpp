// The real game in the window build, on SDL's offscreen driver (no display needed): the
// battle is run through a script and its screenshot checked where the floor, the character
// and the weapon bar should be. Where they should be comes from the same scene run here
// headless, which the window run matches frame for frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/screen.h"
#include "platform/physics/raycast.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "tests/support/game_process.h"

using namespace hr;

namespace {

struct Outcome {
    int code = -1;
    std::string out;
};

std::string temp(const std::string& name) { return "/tmp/hitroom-test-" + std::to_string(getpid()) + "-" + name; }

Outcome window(const std::string& args)
{
    game_process::Launch l;
    l.args = game_process::words(args + " --prefs " + temp("store.db"));
    l.content = game_process::gameContent();
    l.env = {{"SDL_VIDEODRIVER", "offscreen"}};
    l.output = game_process::Output::StdoutOnly;
    const game_process::Result run = game_process::run(l);
    for (const char* s : {"", "-wal", "-shm"})
        std::remove((temp("store.db") + s).c_str());
    return {run.code, run.out};
}

// The mean colour of a small square around a pixel given with the origin bottom-left.
glm::vec3 around(const gfx::Image& img, glm::vec2 p, int r = 3)
{
    glm::vec3 sum(0.0f);
    int n = 0;
    const int cx = int(p.x), cy = img.height() - 1 - int(p.y);
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) {
                const gfx::Rgba8 c = img.at(x, y);
                sum += glm::vec3(c.r, c.g, c.b);
                ++n;
            }
    return n ? sum / float(n) : sum;
}

glm::vec3 bytes(const Color& c) { return glm::vec3(c) * 255.0f; }

// Hue and lightness stay recognisable under lighting: compare the direction of the colour
// (chromaticity) and allow the brightness to range between shade and highlight.
::testing::AssertionResult looksLike(glm::vec3 seen, glm::vec3 material, float maxAngle = 0.12f)
{
    const float ls = glm::length(seen), lm = glm::length(material);
    if (ls < 1 || lm < 1)
        return ::testing::AssertionFailure() << "black";
    const float angle = std::acos(std::clamp(glm::dot(seen / ls, material / lm), -1.0f, 1.0f));
    const float brightness = ls / lm;
    if (angle > maxAngle || brightness < 0.45f || brightness > 1.35f)
        return ::testing::AssertionFailure() << "seen " << seen.x << " " << seen.y << " " << seen.z << ", material "
                                             << material.x << " " << material.y << " " << material.z << " (angle "
                                             << angle << ", brightness " << brightness << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PresentWindow, TheBattleIsDrawnWithFloorCharacterAndWeaponBarWhereTheyBelong)
{
    const std::string shot = temp("battle.png");
    std::remove(shot.c_str());
    const std::string script = temp("battle.script");
    std::ofstream(script) << "wait 1\nscreenshot " << shot << "\nprint count body\n";
    const Outcome r = window("--scene game --script " + script + " --size 1280x720");
    if (r.code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("count body = "), std::string::npos) << "the script's answers come as headless: " << r.out;
    const gfx::Image img = gfx::readPng(shot);
    ASSERT_EQ(img.width(), 1280);
    ASSERT_EQ(img.height(), 720);

    std::set<std::uint32_t> colors;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const gfx::Rgba8 p = img.at(x, y);
            colors.insert(std::uint32_t(p.r) << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colors.size(), 1500u) << "lit, shaded and textured, not blank";

    // The same battle, one second in, headless.
    Prefs::resetMemory();
    EngineOptions eo;
    eo.width = 1280;
    eo.height = 720;
    Engine engine(eo);
    ASSERT_TRUE(engine.loadScene("game"));
    engine.run(1.0);
    Handle<Camera> cam = Camera::main();
    ASSERT_TRUE(cam);

    // Floor: a spot of open floor to the lower right, found by a ray as the game finds it.
    {
        const glm::vec2 spot{1000, 110};
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(cam->screenPointToRay(spot), hit));
        ASSERT_EQ(hit.tag, "groud");
        auto look = hit.object->get<MeshRenderer>();
        if (!look)
            for (GameObject* ch : hit.object->children())
                if ((look = ch->get<MeshRenderer>()))
                    break;
        ASSERT_TRUE(look);
        EXPECT_TRUE(looksLike(around(img, spot), bytes(look->color))) << "floor";
    }
    // Character: the middle of the biggest visible piece of a body part.
    {
        GameObject* best = nullptr;
        float size = 0;
        for (const auto& part : engine.world().findAllWithTag("body"))
            for (GameObject* o : part->children())
                if (auto m = o->get<MeshRenderer>(); m && m->visible && o->activeInHierarchy() && m->size.x * m->size.y > size) {
                    size = m->size.x * m->size.y;
                    best = o;
                }
        ASSERT_TRUE(best);
        auto look = best->get<MeshRenderer>();
        const glm::vec3 centre = glm::vec3(best->localToWorld() * glm::vec4(look->offset, 1.0f));
        const glm::vec3 s = cam->worldToScreenPoint(centre);
        EXPECT_TRUE(looksLike(around(img, s, 2), bytes(look->color), 0.2f)) << "character part " << best->name;
    }
    // Weapon bar: the selected weapon's button, in the colour the bar gives it, near its rim.
    {
        Handle<GameObject> button = engine.world().findWithTag("btnAtkObj");
        ASSERT_TRUE(button);
        auto rt = button->get<RectTransform>();
        auto image = button->get<Image>();
        ASSERT_TRUE(rt && image);
        const RectTransform::Rect rect = rt->screenRect();
        const glm::vec2 rim = rect.center() + glm::vec2(0, rect.size.y * 0.36f);
        EXPECT_LT(rect.max().x, 300) << "the bar runs along the left edge";
        EXPECT_TRUE(looksLike(around(img, rim, 1), bytes(image->color), 0.25f)) << "weapon button";
    }
    Prefs::resetMemory();
    std::remove(shot.c_str());
    std::remove(script.c_str());
}

TEST(PresentWindow, AScreenshotBeforeAnyFrameIsAScriptErrorAndAMissingSceneExitsWithThree)
{
    const std::string script = temp("early.script");
    std::ofstream(script) << "screenshot " << temp("early.png") << "\n";
    Outcome r = window("--scene game --script " + script + " --size 320x240");
    if (r.code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("script error: 1: cannot take a screenshot: no frame has been drawn yet"), std::string::npos) << r.out;

    r = window("--scene noSuchScene --script " + script + " --size 320x240");
    EXPECT_EQ(r.code, 3) << r.out;
    std::remove(script.c_str());
}

#include "assets/game_assets.h"
#include "platform/ads/ads.h"
#include "platform/app/presenter.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/gl/window.h"

namespace {

// A room of one floor and one box, seen by a camera, drawn by the presenter in a real context.
class PresentDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.create("hitroom", 640, 360, false, false, false))
            GTEST_SKIP() << "no GL here";
        renderer = gfx::Renderer::create();
        ASSERT_TRUE(renderer);
        EngineOptions eo;
        eo.physics = false;
        eo.width = 640;
        eo.height = 360;
        engine = std::make_unique<Engine>(eo);
        World& w = engine->world();
        GameObject* cam = w.createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->setPosition({0, 2, -6});
        cam->setEulerAngles({15, 0, 0});
        cam->add<Camera>().background = {0.2f, 0.6f, 0.9f, 1};
        auto& floor = w.createObject("floor")->add<MeshRenderer>();
        floor.shape = "plane";
        floor.size = {10, 0, 10};
        floor.color = {0.95f, 0.85f, 0.7f, 1};
        GameObject* box = w.createObject("box");
        box->setPosition({0, 0.5f, 0});
        auto& look = box->add<MeshRenderer>();
        look.color = {0.9f, 0.3f, 0.3f, 1};
        presenter = std::make_unique<present::Presenter>(w, *renderer, nullptr, assets::gameArt());
        w.addSystem(presenter.get());
        AdService::instance().reset();
        AdService::instance().configure(AdService::windowSettings(true));
        Prefs::resetMemory();
    }
    void TearDown() override
    {
        if (engine && presenter)
            engine->world().removeSystem(presenter.get());
        presenter.reset();
        engine.reset();
        renderer.reset();
        AdService::instance().reset();
        Prefs::resetMemory();
    }
    gfx::Image frame()
    {
        engine->frames(1);
        gfx::Image img = renderer->readPixels();
        if (const char* dir = std::getenv("HITROOM_SHOTS"))
            gfx::writePng(img, std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                   std::to_string(shots++) + ".png");
        return img;
    }

    gfx::Window window;
    std::unique_ptr<gfx::Renderer> renderer;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<present::Presenter> presenter;
    int shots = 0;
};

} // namespace

TEST_F(PresentDrawn, TheSceneThenTheCardsOverIt)
{
    const gfx::Image plain = frame();
    EXPECT_GT(presenter->stats().drawCalls, 0);
    const glm::vec3 sky = around(plain, {20, 340}), boxSeen = around(plain, {320, 180});
    EXPECT_TRUE(looksLike(sky, {0.2f * 255, 0.6f * 255, 0.9f * 255}, 0.05f)) << "the camera's background";
    EXPECT_TRUE(looksLike(boxSeen, {0.9f * 255, 0.3f * 255, 0.3f * 255})) << "the box in the middle";

    // A rewarded ad: the game is dimmed behind a white card with its countdown.
    AdService::instance().setReady(true, true);
    AdService::instance().showRewarded();
    presenter->overlay().update(0);
    const gfx::Image covered = frame();
    EXPECT_LT(glm::length(around(covered, {8, 8})), glm::length(around(plain, {8, 8})) * 0.6f) << "dimmed";
    EXPECT_GT(around(covered, {320, 60}).x, 200) << "the card";
    AdService::instance().finishRewarded(false);

    // The quit question, and with it gone the picture is the game's again.
    presenter->overlay().askQuit();
    const gfx::Image asking = frame();
    EXPECT_GT(around(asking, {320, 200}).x, 200);
    presenter->overlay().cancelQuit();
    const gfx::Image back = frame();
    EXPECT_LT(glm::distance(around(back, {8, 8}), around(plain, {8, 8})), 3.0f);
}

#include <csignal>
#include <thread>

TEST(PresentWindow, PlayedByHandItQuitsOnTheSystemsAskAndRecordsTheSession)
{
    // A start scene whose next scene cannot be built: the window asks whether to quit (going
    // back to a scene that leads on at once would only fail again).
    const std::string record = temp("session.script");
    std::remove(record.c_str());
    const std::string store = temp("hand.db");
    game_process::Launch l;
    l.args = {"--scene", "presentLoader", "--size", "400x300", "--seed", "5", "--record", record, "--prefs", store};
    l.env = {{"SDL_VIDEODRIVER", "offscreen"}};
    l.output = game_process::Output::None;
    game_process::Process game(l);
    std::string text;
    for (int i = 0; i < 200 && text.find("could not be loaded") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(record);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.signal(SIGTERM); // the system asks the game to close, as a desktop does
    const int code = game.wait();
    for (const char* s : {"", "-wal", "-shm"})
        std::remove((store + s).c_str());
    ASSERT_GE(code, 0) << "ended by a signal";
    if (code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(code, 3) << "a scene that could not be loaded is the content exit code, even once the player has quit";

    std::ifstream in(record);
    text.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.rfind("# hitroom --seed 5 --size 400x300 --scene presentLoader\n", 0), 0u) << text.substr(0, 200);
    const std::string note = "# scene \"noSuchScene\" could not be loaded here\n";
    const auto at = text.find(note);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(note, at + 1), std::string::npos) << "once, not in a loop";
    EXPECT_NE(text.find("\nstep "), std::string::npos);
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(parseScript(text, commands, error)) << error.message();
    std::remove(record.c_str());
}
