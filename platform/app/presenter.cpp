#include "platform/app/presenter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/patterns.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/world_text.h"
#include "platform/input/input.h"

namespace hr::present {
namespace {

SceneTextures uploadTextures(gfx::Renderer& r)
{
    SceneTextures t;
    t.checker = r.addTexture(gfx::makeChecker(64, 2));
    t.wood = r.addTexture(gfx::makeWood(256, 4));
    t.stripes = r.addTexture(gfx::makeStripes(64, 4));
    return t;
}

std::unique_ptr<gfx::Font> loadFont()
{
    auto f = gfx::Font::load();
    if (!f)
        log::warning("interface: no font at " + std::string(gfx::defaultFontPath) + ", labels are not drawn");
    return f;
}

} // namespace

Presenter::Presenter(World& world, gfx::Renderer& renderer, gfx::ImGuiLayer* imgui, const GameArt& art)
    : world_(world), renderer_(renderer), imgui_(imgui), font_(loadFont()),
      scene_([&renderer](const gfx::MeshData& m) { return renderer.addMesh(m); }, uploadTextures(renderer)),
      interface_(atlas_, font_.get()), icons_(renderer, atlas_, scene_), canvas_(atlas_, font_.get()),
      cards_(atlas_, font_.get())
{
    gfx::addBuiltinSprites(atlas_);
    if (art.sprites)
        art.sprites(atlas_);
    icons_.rule = art.icons;
    overlay_.pressSound = art.pressSound;
    renderer_.setSpriteAtlas(&atlas_);
    // Cards of words in the room, painted once for each text and look.
    scene_.setCardPainter([this](const WorldText& card) {
        if (!font_)
            return gfx::noTexture;
        std::string key = card.text + '\n' + std::to_string(card.size.x / card.size.y) + (card.bold ? " bold" : "");
        for (const Color& c : {card.color, card.background})
            for (float v : {c.r, c.g, c.b, c.a})
                key += ' ' + std::to_string(v);
        auto it = paintedCards_.find(key);
        if (it == paintedCards_.end()) {
            gfx::Image img = gfx::paintCard(*font_, card, 128);
            img.flipVertically(); // the plane's texture runs from its bottom edge up
            it = paintedCards_.emplace(key, renderer_.addTexture(img, false)).first;
        }
        return it->second;
    });
    interface_.setSpriteMaker([this](const std::string& path) { return icons_.make(path); });
}

Presenter::~Presenter() { renderer_.setSpriteAtlas(nullptr); }

void Presenter::beginImmediate()
{
    if (!imgui_ || immediateOpen_)
        return;
    // The game's pointer after this frame's input phase, whether a hand, a script or a replay
    // moved it: the buttons answer as the headless interface does. A press that came and went
    // within the frame still counts as held for it, so the release is seen in the next one.
    const glm::vec2 p = input::pointerPosition();
    imgui_->setPointer(p.x, float(screen::height()) - p.y, input::pointerIsDown() || input::pointerWentDown());
    imgui_->newFrame(float(Time::realDelta()));
    immediateOpen_ = true;
}

void Presenter::draw()
{
    const int w = screen::width(), h = screen::height();
    // The interface first: icons it needs for the first time are drawn offscreen now.
    interface_.collect(canvas_);
    overlay_.build(cards_, w, h);
    // With a gamepad the on-screen cursor is what aims: show where it is.
    if (GamepadLibrary::instance().gamepads()[0].connected() && !overlay_.modal()) {
        const glm::vec2 c = VirtualCursor::current().position();
        const float d = 44.0f * std::sqrt(std::max(w / 1280.0f, 0.1f) * std::max(h / 720.0f, 0.1f));
        cards_.sprite({c.x - d * 0.5f, c.y - d * 0.5f - 2, d, d}, gfx::sprites::ring, hexColor(0x1d1830, 0.35f));
        cards_.sprite({c.x - d * 0.5f, c.y - d * 0.5f, d, d}, gfx::sprites::ring, hexColor(0xffffff));
        cards_.sprite({c.x - 3, c.y - 3, 6, 6}, gfx::sprites::circle, hexColor(0xffffff));
    }
    scene_.collect(world_, list_);

    Handle<Camera> cam = Camera::main();
    const Color background = cam ? cam->background : Color(0.99f, 0.95f, 0.91f, 1.0f);
    renderer_.beginFrame(w, h, background);
    if (cam)
        renderer_.drawScene(cam->currentView(), list_, sunLight());
    renderer_.drawCanvas(canvas_);
    renderer_.drawCanvas(cards_);
    renderer_.endFrame();

    // The immediate-mode interface (its pass ran earlier in the draw phase) goes over everything.
    if (imgui_) {
        beginImmediate();
        imgui_->render();
        immediateOpen_ = false;
    }
    stats_ = renderer_.stats();
    ++frames_;
}

} // namespace hr::present
