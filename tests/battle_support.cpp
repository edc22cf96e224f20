/*
 * Builds a small battle scene in code and isolates each test from process-wide state. Templates
 * are registered first, then the world objects are created, and last the manager's fields are
 * pointed at them, all before the first frame starts anything. Fixture weapons write to one shared
 * event list, which the test reads back. The physics bridge, preferences, ad service, templates
 * and static counter outlive an engine, so set-up and tear-down reset them by hand.
 */
#include "tests/battle_support.h"

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/json_codecs.h"
#include "tests/test_types.h"

namespace battle_test {

// A function-local static is built on first use and shared by every caller. It outlives each test,
// which is why the fixture clears it on both sides.
std::vector<WeaponEvent>& weaponEvents()
{
    static std::vector<WeaponEvent> e;
    return e;
}

// The name is copied into the event because the weapon handle goes empty once the weapon is
// destroyed. A creation has no sender, so the last field stays empty.
void FakeWeapon::onCreated() { weaponEvents().push_back({"created", gameObject().name, &gameObject(), {}}); }
void FakeWeapon::mouseUp(hr::GameObject* from) { weaponEvents().push_back({"mouseUp", gameObject().name, &gameObject(), from}); }

// Updates the value, the journal and the time list together. A write made inside transaction()
// therefore lands between "begin" and "commit", for example "begin", "coin=5", "commit".
void RecordingPrefs::setInt(const std::string& k, int v)
{
    values[k] = v;
    journal.push_back(k + "=" + std::to_string(v));
    writeTimes.emplace_back(k, hr::Time::game());
}

int BattleRoom::coinPieces() const
{
    int n = 0;
    // The comparison adds 1 or 0. It relies on copies keeping the name given to the root of the
    // "FX/coin" template.
    for (hr::GameObject* o : hr::world().objects())
        n += o->name == "coin piece";
    return n;
}

std::vector<hr::GameObject*> BattleRoom::weaponsNamed(const std::string& name) const
{
    std::vector<hr::GameObject*> out;
    for (hr::GameObject* o : hr::world().objects())
        if (o->name == name && o->inScene())
            out.push_back(o);
    return out;
}

namespace {

// The template registry takes over the object, and the returned reference pairs the path with a
// handle to it, so callers can pass the reference on without owning anything.
hr::TemplateRef storeTemplate(const std::string& path, std::unique_ptr<hr::GameObject> root)
{
    hr::GameObject* t = hr::content::registerTemplate(path, std::move(root));
    return hr::TemplateRef{path, hr::Handle<hr::GameObject>(t)};
}

hr::GameObject* uiChild(hr::World& w, const char* name, hr::GameObject* parent)
{
    hr::GameObject* o = w.createObject(name, parent);
    o->add<hr::RectTransform>();
    return o;
}

} // namespace

// Needs at least one character, because the items and the player point hang under the first one,
// and at least as many prices as weapons, because prices are read by weapon index.
BattleRoom buildBattle(const BattleOptions& opt)
{
    hr::World& w = hr::world();
    BattleRoom r;

    // Templates the manager copies: rooms, weapons and the coin piece.
    std::vector<hr::TemplateRef> rooms;
    for (const RoomShape& shape : opt.rooms) {
        auto room = std::make_unique<hr::GameObject>(shape.name);
        room->setLocalPosition(shape.localPosition);
        room->setLocalEulerAngles(shape.localEuler);
        room->setLocalScale(shape.localScale);
        rooms.push_back(storeTemplate("test/" + shape.name, std::move(room)));
    }
    std::vector<hr::TemplateRef> weapons;
    for (int i = 0; i < opt.weapons; ++i) {
        auto weapon = std::make_unique<hr::GameObject>("weapon" + std::to_string(i));
        weapon->add<FakeWeapon>();
        weapon->add<autoFireCD>();
        weapons.push_back(storeTemplate("test/weapon" + std::to_string(i), std::move(weapon)));
    }
    // The reference is dropped on purpose: no manager field receives this template, so it can be
    // found only by its path.
    storeTemplate("FX/coin", std::make_unique<hr::GameObject>("coin piece"));

    r.camera = w.createObject("Main Camera");
    r.camera->tag = "MainCamera";
    r.camera->add<hr::Camera>();
    r.camera->setPosition({0, 3, -10});

    r.floor = w.createObject("floor");
    r.floor->tag = "groud";
    r.bodyPart = w.createObject("torso");
    r.bodyPart->tag = "body";

    for (int c = 0; c < opt.characters; ++c) {
        hr::GameObject* ch = w.createObject("character" + std::to_string(c));
        hr::GameObject* head = w.createObject("head", ch);
        auto& anim = head->add<hr::Animator>();
        ch->add<Player>().headAnimatorRef = &anim;
        r.characters.push_back(ch);
        r.heads.push_back(&anim);
    }
    // Items of character 0 alternate between shown and hidden as the scene has them.
    for (int i = 0; i < opt.parts; ++i) {
        hr::GameObject* p = w.createObject("item" + std::to_string(i), r.characters.front());
        // Odd items are shown: with the default four, items 1 and 3 are active and 0 and 2 are
        // not.
        p->setActive(i % 2 == 1);
        r.parts.push_back(p);
    }
    r.playerPoint = w.createObject("playerPoint (1)", r.characters.front());
    r.playerPoint->tag = "playerPoint";
    r.playerPoint->setPosition({0.5f, 1.4f, 2.0f});

    for (int i = 0; i < opt.autoFirePoints; ++i) {
        hr::GameObject* p = w.createObject("autoFirePoint" + std::to_string(i));
        // Points stand 4 apart starting at x = -2, so the default two lie at -2 and 2.
        p->setPosition({-2.0f + 4.0f * float(i), 0.0f, 1.0f});
        r.points.push_back(p);
    }

    hr::GameObject* canvas = w.createObject("Canvas");
    canvas->add<hr::Canvas>();
    r.counter = uiChild(w, "coins", canvas);
    r.counter->add<hr::Animator>();
    hr::GameObject* label = uiChild(w, "coinText", r.counter);
    r.coinText = &label->add<hr::Text>();

    r.bar = uiChild(w, "bar", canvas);
    r.bar->add<hr::LayoutGroup>();
    // This must stay the bar's first child. BattleRoom::item(i) reads child i + 1, counting on the
    // template being child 0 and the copies following it.
    r.btn = uiChild(w, "btn", r.bar);
    r.btn->setActive(false);
    r.btn->setLocalScale({0.5f, 0.5f, 0.5f});
    hr::GameObject* weaponBtn = uiChild(w, "btnAtkObj", r.btn);
    weaponBtn->tag = "btnAtkObj";
    weaponBtn->add<hr::Image>().color = templateColor;
    weaponBtn->add<hr::Button>();
    weaponBtn->add<btncontrol>();
    uiChild(w, "Image", weaponBtn)->add<hr::Image>();
    hr::GameObject* unlock = uiChild(w, "btnUnlock", r.btn);
    unlock->add<hr::Image>();
    unlock->add<btncontrol>();
    uiChild(w, "piece", unlock)->add<hr::Text>().text = "?";
    hr::GameObject* autoFire = uiChild(w, "btnAutoFire", r.btn);
    autoFire->tag = "btnAutoFire";
    autoFire->setLocalPosition(btncontrol::homePosition);
    autoFire->add<hr::Image>();
    autoFire->add<btncontrol>();
    uiChild(w, "timeText", r.btn)->add<hr::Text>();

    r.noMoney = uiChild(w, "noMoneyUI", canvas);
    r.noMoney->setActive(false);
    r.newWeapon = uiChild(w, "getAtkObjUI", canvas);
    uiChild(w, "Image", r.newWeapon)->add<hr::Image>();
    r.newWeapon->setActive(false);

    r.manager = w.createObject("gameManage");
    r.manager->tag = "gameManage";
    r.gm = &r.manager->add<gameManage>();
    r.placement = &r.manager->add<control>();
    gameManage& gm = *r.gm;
    for (hr::GameObject* c : r.characters)
        gm.charObj.push_back(c);
    gm.atkObj = weapons;
    // Weapons, prices and icons are parallel lists with one shared index. With the defaults, six
    // of the eight prices are used.
    for (int i = 0; i < opt.weapons; ++i) {
        gm.atkObjPiece.push_back(opt.prices[std::size_t(i)]);
        gm.wqImage.push_back(hr::SpriteRef{"icons/test/weapon" + std::to_string(i)});
    }
    for (hr::GameObject* p : r.points)
        gm.autoFirePoint.push_back(p);
    gm.btn = r.btn;
    gm.autoFireCD = opt.autoFireCD;
    gm.coinText = r.coinText;
    gm.noMoneyUI = r.noMoney;
    gm.getAtkObjUI = r.newWeapon;
    for (hr::GameObject* p : r.parts)
        gm.partsObj.push_back(p);
    gm.allBgRef = rooms;
    return r;
}

void BattleTest::SetUp()
{
    hr::EngineOptions o;
    o.physics = false;
    engine = std::make_unique<hr::Engine>(o);
    // Saved before the fake goes in, so tear-down can put back exactly the bridge that was there
    // once the engine existed.
    previousBridge = &hr::physicsBridge();
    hr::setPhysicsBridge(&rays);
    hr::Prefs::setBackend(nullptr);
    hr::Prefs::resetMemory();
    hr::AdService::instance().reset();
    gameManage::autoFCurrent = 0;
    weaponEvents().clear();
}

void BattleTest::TearDown()
{
    // The engine goes first, while the fake rays and templates its objects may refer to still
    // exist. The bridge must then be restored before the fixture dies, because rays is a member of
    // it.
    engine.reset();
    hr::setPhysicsBridge(previousBridge);
    hr::Prefs::setBackend(nullptr);
    hr::Prefs::resetMemory();
    hr::AdService::instance().reset();
    hr::content::clearTemplates(); // our stand-ins ("FX/coin") must not reach other tests
    gameManage::autoFCurrent = 0;
    weaponEvents().clear();
}

} // namespace battle_test

void registerBattleSupportTypes(hr::TypeRegistry& r)
{
    // Registers the weapon under its full name with mouseUp as an operation, so the engine can
    // find the type and call it by name.
    hr::addType<battle_test::FakeWeapon>(r, "battle_test::FakeWeapon", [](auto& t) {
        HR_OP(t, mouseUp);
    });
}
