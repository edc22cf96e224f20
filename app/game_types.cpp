// Every type game content can name, in one place, grouped by game subsystem; plus the aliases
// that keep old content loading when a type is renamed.
#include "app/game_types.h"

#include <initializer_list>
#include <utility>

#include "platform/core/json_codecs.h"
#include "platform/ui/binding_codec.h"

#include "battle/FirstHint.h"
#include "battle/HowToHint.h"
#include "battle/Player.h"
#include "battle/autoFireCD.h"
#include "battle/barFit.h"
#include "battle/btncontrol.h"
#include "battle/control.h"
#include "battle/gameManage.h"
#include "battle/ragdoll.h"
#include "battle/rayBlocker.h"
#include "battle/screenMarker.h"
#include "battle/viewFit.h"
#include "boot/LoadingScene.h"
#include "boot/LoadingSimulation.h"
#include "boot/SliderManager.h"
#include "selection/AnimationHandler.h"
#include "selection/freeCoin.h"
#include "selection/gameManage_charSelect.h"
#include "selection/shownName.h"
#include "weapons/atkTank.h"
#include "weapons/atkTankGun.h"
#include "weapons/beamLook.h"
#include "weapons/bullet.h"
#include "weapons/bullet_fire.h"
#include "weapons/bullet_light.h"
#include "weapons/cameraJump.h"
#include "weapons/coinArrive.h"
#include "weapons/coinMove.h"
#include "weapons/destroyMe.h"
#include "weapons/existTime.h"
#include "weapons/flameLick.h"
#include "weapons/gun.h"
#include "weapons/hitFeedback.h"
#include "weapons/instantiateEffectCaller.h"
#include "weapons/knife.h"
#include "weapons/muzzleAim.h"
#include "weapons/turretStand.h"
#include "weapons/weaponInfo.h"
#include "weapons/particleColorChanger.h"
#include "weapons/soundResources.h"
#include "widgets/BackButton.h"
#include "widgets/BackKey.h"
#include "widgets/BallMask.h"
#include "widgets/Celebration.h"
#include "widgets/ChildGameObjects.h"
#include "widgets/ClosesOnReward.h"
#include "widgets/DragPanel.h"
#include "widgets/FocusOnEnable.h"
#include "widgets/GUISoundManager.h"
#include "widgets/GUISpriteRotate.h"
#include "widgets/GaugeFill.h"
#include "widgets/KrennoDemoGUI.h"
#include "widgets/LookAtCamera.h"
#include "widgets/NameSign.h"
#include "widgets/OwnedBadge.h"
#include "widgets/PriceTag.h"
#include "widgets/Puppet.h"
#include "widgets/ResizePanel.h"
#include "widgets/SceneLink.h"
#include "widgets/SettingsPanel.h"
#include "widgets/ShowBriefly.h"
#include "widgets/StandIn.h"
#include "widgets/TabMarker.h"
#include "widgets/TallView.h"
#include "widgets/Validate.h"

using namespace hr;

namespace hr {

// The gamepad slot is set by code; content cannot name one, the runner prints its index.
template <>
struct Codec<GamepadSlot*> {
    // The codec has to stand before the first registration below that uses a GamepadSlot* field,
    // because C++ does not allow a template to be specialised after it has been implicitly
    // instantiated. A read leaves the pointer as it was and reports the failure through the load
    // context.
    static void read(GamepadSlot*&, const json&, LoadContext& c) { c.fail("the gamepad slot is set by code"); }
    // Finds the slot by address, not by what it holds: a pointer to the third element prints "2".
    // It therefore has to point into the library's own list; a pointer to a copy of a slot would
    // match nothing.
    static std::string print(GamepadSlot* const& v, const PrintContext&)
    {
        // The reference matters. A copy of the list would hold its slots at other addresses, and
        // the comparison below could then match none of them.
        auto& pads = GamepadLibrary::instance().gamepads();
        for (std::size_t i = 0; i < pads.size(); ++i)
            if (&pads[i] == v)
                return std::to_string(i);
        // Reached for a null pointer as well as for one that points outside the library's list.
        return "none";
    }
    // The slot belongs to the gamepad library and not to loaded content, so there is nothing to
    // look up in the table and the pointer stays as it is.
    static void remap(GamepadSlot*&, const RemapTable&) {}
};

} // namespace hr

// Records inside the behaviours' lists.
void describe(RecordBuilder<colorChange>& r)
{
    // The describe overloads share one name and are told apart by the record type in the builder,
    // so a new kind of list record needs an overload of its own. A member added to colorChange is
    // listed here, not in the behaviour that holds the list.
    HR_FIELD(r, Name);
    HR_FIELD(r, colored_ParticleSystem);
    HR_FIELD(r, Gradient_custom);
}

// Plays the same part for the elements of instantiateEffectCaller's chainEffectList as the
// overload above does for particleColorChanger's colorChangeList.
void describe(RecordBuilder<chainEffect>& r)
{
    HR_FIELD(r, isPlayed);
    HR_FIELD(r, activateTimer);
    HR_FIELD(r, Effect);
    HR_FIELD(r, effectLocator);
}

// Makes one addType call for each type: the string is the name content uses, and the callback
// lists the type's members on the builder it is given. The callbacks take auto& so that one
// pattern fits the builder of whatever type is being added. A new behaviour needs its header
// included above and a call here. The aliases come last, once the names they point to are
// registered.
void registerGameTypes(TypeRegistry& r)
{
    // ---- battle: the room, the character, the weapon buttons and the coin count
    addType<FirstHint>(r, "FirstHint", [](auto& t) {
        HR_FIELD(t, doneKey);
    });
    addType<HowToHint>(r, "HowToHint", [](auto& t) {
        HR_FIELD(t, keyPrefix);
    });
    addType<Player>(r, "Player", [](auto& t) {
        HR_FIELD(t, headAnimatorRef);
    });
    addType<autoFireCD>(r, "autoFireCD", [](auto& t) {
        HR_FIELD(t, autoCD);
        HR_FIELD(t, autoFirePoint);
        // HR_FIELD lines list data and HR_OP lines list actions that can be called by name, so
        // begin is offered as something to run and not as a value to set.
        HR_OP(t, begin);
    });
    addType<barFit>(r, "barFit", [](auto& t) {
        HR_FIELD(t, rowLength);
        HR_FIELD(t, margin);
    });
    addType<btncontrol>(r, "btncontrol", [](auto& t) {
        HR_FIELD(t, atkObjNum);
        // This is btncontrol's member, which happens to share its name with the type registered
        // just above; gameManage has such a member too. Type and members are separate entries, so
        // renaming one does not rename the others.
        HR_FIELD(t, autoFireCD);
        HR_FIELD(t, unlockPiece);
        HR_FIELD(t, autoDO);
        HR_FIELD(t, lastTime);
        HR_FIELD(t, textTime);
        HR_FIELD(t, timeText);
        HR_FIELD(t, gm);
    });
    addType<control>(r, "control", [](auto& t) {
        HR_FIELD(t, atkObj);
        HR_FIELD(t, objNum);
        HR_FIELD(t, atkObjTemp);
        HR_FIELD(t, gamepad);
        HR_FIELD(t, cameraObj);
        HR_FIELD(t, grabObj);
        HR_FIELD(t, grabDepth);
        HR_FIELD(t, fingerTemp);
        HR_FIELD(t, fingerSpeed);
    });
    // Besides its data this type offers six actions. Names that differ by a few letters are
    // different entries: getAtkObj is an action, while getAtkObjUI is a field.
    addType<gameManage>(r, "gameManage", [](auto& t) {
        HR_FIELD(t, charObj);
        HR_FIELD(t, atkObj);
        HR_FIELD(t, atkObjPiece);
        HR_FIELD(t, wqImage);
        HR_FIELD(t, autoFirePoint);
        HR_FIELD(t, btn);
        HR_FIELD(t, autoFireCD);
        HR_FIELD(t, coinText);
        HR_FIELD(t, coinCount);
        HR_FIELD(t, saveCD);
        HR_FIELD(t, noMoneyUI);
        HR_FIELD(t, getAtkObjUI);
        HR_FIELD(t, partsObj);
        HR_FIELD(t, coinAni);
        // Field names need to be unique only within their type, since each callback works on its
        // own type's builder. atkTank and gun list a timeTemp as well, and the three have nothing
        // to do with each other.
        HR_FIELD(t, timeTemp);
        HR_FIELD(t, aniHead);
        HR_FIELD(t, allBgRef);
        HR_FIELD(t, countAutoFire);
        HR_FIELD(t, openDO);
        HR_FIELD(t, once);
        // The one static member registered in this function, hence the separate macro. Its value
        // belongs to the class, so all gameManage objects share it, and setting it through one
        // changes it for the others.
        HR_STATIC_FIELD(t, autoFCurrent);
        HR_OP(t, coinAdd);
        HR_OP(t, btnAtkObj);
        HR_OP(t, btnCharSelect);
        HR_OP(t, getAtkObj);
        HR_OP(t, btnAutoFire);
        HR_OP(t, saveCoins);
    });
    // Registers data alone, with no action to call by name. The list is long, so when a member of
    // ragdoll is renamed or removed, its line here has to change in the same step.
    addType<ragdoll>(r, "ragdoll", [](auto& t) {
        HR_FIELD(t, pelvis);
        HR_FIELD(t, hipSpring);
        HR_FIELD(t, hipDamper);
        HR_FIELD(t, hipTurnSpring);
        HR_FIELD(t, hipTurnDamper);
        // The chest has just the turn pair of spring and damper, while the hips above have
        // hipSpring and hipDamper as well as their turn pair.
        HR_FIELD(t, chest);
        HR_FIELD(t, chestTurnSpring);
        HR_FIELD(t, chestTurnDamper);
        HR_FIELD(t, carried);
        HR_FIELD(t, fallImpulse);
        HR_FIELD(t, hurtImpulse);
        HR_FIELD(t, weakest);
        HR_FIELD(t, recoverCD);
        HR_FIELD(t, thighs);
        HR_FIELD(t, shins);
        HR_FIELD(t, standKnee);
        HR_FIELD(t, flinchCrouch);
        HR_FIELD(t, flinchLean);
        HR_FIELD(t, limp);
        HR_FIELD(t, hang);
        HR_FIELD(t, lieCD);
        HR_FIELD(t, standUpCD);
        HR_FIELD(t, standUpGrip);
        HR_FIELD(t, crouchThigh);
        HR_FIELD(t, crouchShin);
        HR_FIELD(t, crouchLean);
        HR_FIELD(t, walkSpeed);
        HR_FIELD(t, walkCD);
        HR_FIELD(t, grabSpring);
        HR_FIELD(t, grabDamper);
        HR_FIELD(t, flingSpeedMax);
        HR_FIELD(t, restSpeed);
        HR_FIELD(t, restNear);
        HR_FIELD(t, restCD);
        HR_FIELD(t, strength);
        HR_FIELD(t, fallDO);
        HR_FIELD(t, grabDO);
        HR_FIELD(t, getUpTemp);
    });
    addType<rayBlocker>(r, "rayBlocker", [](auto& t) {
        HR_FIELD(t, blocker);
        HR_FIELD(t, distance);
    });
    addType<screenMarker>(r, "screenMarker", [](auto& t) {
        HR_FIELD(t, target);
        HR_FIELD(t, distance);
    });
    addType<viewFit>(r, "viewFit", [](auto& t) {
        // TallView, among the widgets, also lists tallHorizontalFov and tallPitch. Each type keeps
        // its own values, so a change made to one in content does not reach the other.
        HR_FIELD(t, tallHorizontalFov);
        HR_FIELD(t, maxHorizontalFov);
        HR_FIELD(t, tallPitch);
        HR_FIELD(t, weaponRadius);
        HR_FIELD(t, tankRadius);
        HR_FIELD(t, easing);
    });

    // ---- weapons: the weapons, their projectiles and effects
    addType<atkTank>(r, "atkTank", [](auto& t) {
        HR_FIELD(t, speed);
        HR_FIELD(t, posXstop);
        HR_FIELD(t, atkCD);
        HR_FIELD(t, firePoint);
        HR_FIELD(t, forceCount);
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, fxFire);
        // A member of atkTank, not the type bullet that is registered a little further down; gun
        // has a member of the same name.
        HR_FIELD(t, bullet);
        HR_FIELD(t, atkNumMax);
        HR_FIELD(t, atkNum);
        HR_FIELD(t, timeTemp);
        HR_FIELD(t, stopDO);
        HR_FIELD(t, playerPoint);
        HR_FIELD(t, tankHead);
        HR_FIELD(t, posXbegin);
    });
    // Has an action but no fields. mouseUp is listed separately by four types, atkTankGun, gun,
    // knife and turretStand, so giving it a new name means changing each of these lists.
    addType<atkTankGun>(r, "atkTankGun", [](auto& t) {
        HR_OP(t, mouseUp);
    });
    // Called without a callback: content can name the type, but no field or action is listed for
    // it. ClosesOnReward, LookAtCamera and Puppet are added in the same way, and BackButton gets
    // there with an empty callback.
    addType<beamLook>(r, "beamLook");
    addType<bullet>(r, "bullet", [](auto& t) {
        HR_FIELD(t, forceCount);
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, fxHit);
        HR_FIELD(t, hitDO);
    });
    // The three bullet types do not take the same fields. All of them list scoreAtk and hitDO, but
    // fxHit is listed for bullet and bullet_light only, and forceCount for bullet alone. Content
    // copied from one to another has to be trimmed to match.
    addType<bullet_fire>(r, "bullet_fire", [](auto& t) {
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, hitDO);
    });
    addType<bullet_light>(r, "bullet_light", [](auto& t) {
        HR_FIELD(t, scaleSpeed);
        HR_FIELD(t, scaleOverDO);
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, fxHit);
        HR_FIELD(t, hitDO);
    });
    addType<cameraJump>(r, "cameraJump", [](auto& t) {
        HR_FIELD(t, jumpCD);
        HR_FIELD(t, jumpDO);
        HR_FIELD(t, jumpLength);
        HR_FIELD(t, cameraJumpDO);
        HR_FIELD(t, positionTemp);
        HR_FIELD(t, strength);
        // Three spellings lie close together here: the type is cameraJump, one of its fields is
        // cameraJumpDO, and the action has an underscore, camera_jump.
        HR_OP(t, camera_jump);
    });
    addType<coinArrive>(r, "coinArrive", [](auto& t) {
        HR_FIELD(t, radius);
        HR_FIELD(t, arrived);
    });
    addType<coinMove>(r, "coinMove", [](auto& t) {
        HR_FIELD(t, coinObj);
        HR_FIELD(t, coinPoint);
    });
    addType<destroyMe>(r, "destroyMe", [](auto& t) {
        HR_FIELD(t, timer);
        HR_FIELD(t, deathtimer);
    });
    addType<existTime>(r, "existTime", [](auto& t) {
        HR_FIELD(t, eTime);
    });
    addType<flameLick>(r, "flameLick", [](auto& t) {
        HR_FIELD(t, fxLick);
    });
    addType<gun>(r, "gun", [](auto& t) {
        HR_FIELD(t, atkCD);
        HR_FIELD(t, bullet);
        HR_FIELD(t, firePoint);
        HR_FIELD(t, forceCount);
        HR_FIELD(t, piancha);
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, fxFire);
        HR_FIELD(t, timeTemp);
        HR_FIELD(t, overDO);
        HR_FIELD(t, playerPoint);
        HR_FIELD(t, playerPointNum);
        HR_FIELD(t, gunCasingPrefab);
        HR_FIELD(t, gunCasingPositionRef);
        HR_FIELD(t, gunHasCasing);
        HR_OP(t, mouseUp);
    });
    addType<hitFeedback>(r, "hitFeedback", [](auto& t) {
        HR_FIELD(t, label);
        HR_FIELD(t, labelLife);
        HR_FIELD(t, rise);
        HR_FIELD(t, maxLabels);
        HR_FIELD(t, mergeTime);
        HR_FIELD(t, headRadius);
        HR_FIELD(t, clearance);
        HR_FIELD(t, slotHeight);
        HR_FIELD(t, flashTime);
        HR_FIELD(t, flashAmount);
        HR_FIELD(t, flashColor);
    });
    addType<instantiateEffectCaller>(r, "instantiateEffectCaller", [](auto& t) {
        HR_FIELD(t, fired);
        HR_FIELD(t, timer);
        HR_FIELD(t, timeLimit);
        // The elements of this list are described by the chainEffect overload of describe near the
        // top, so what can be set inside an element is decided there.
        HR_FIELD(t, chainEffectList);
        HR_OP(t, ResetTimers);
    });
    addType<knife>(r, "knife", [](auto& t) {
        HR_FIELD(t, forceCount);
        HR_FIELD(t, scoreAtk);
        HR_FIELD(t, playerPoint);
        HR_FIELD(t, playerPointNum);
        HR_FIELD(t, mouseUpDO);
        HR_FIELD(t, fxHit);
        HR_FIELD(t, hitDO);
        HR_OP(t, mouseUp);
    });
    addType<muzzleAim>(r, "muzzleAim", [](auto& t) {
        HR_FIELD(t, turret);
    });
    addType<weaponInfo>(r, "weaponInfo", [](auto& t) {
        HR_FIELD(t, title);
        HR_FIELD(t, howTo);
        HR_FIELD(t, kind);
    });
    addType<turretStand>(r, "turretStand", [](auto& t) {
        HR_FIELD(t, level);
        HR_FIELD(t, head);
        HR_OP(t, mouseUp);
    });
    addType<particleColorChanger>(r, "particleColorChanger", [](auto& t) {
        // As with chainEffectList, the elements have their own description: the colorChange
        // overload of describe. The two flags below belong to the behaviour and not to an element.
        HR_FIELD(t, colorChangeList);
        HR_FIELD(t, applyChanges);
        HR_FIELD(t, Keep_applyChanges);
    });
    addType<soundResources>(r, "soundResources", [](auto& t) {
        HR_FIELD(t, clip);
        HR_OP(t, play);
        // GUISoundManager lists an action of this name too. An action is listed under its own
        // type, so the two entries stay apart.
        HR_OP(t, PlayAudioClip);
    });

    // ---- selection: characters, rooms, parts and free coins
    addType<AnimationHandler>(r, "AnimationHandler", [](auto& t) {
        HR_FIELD(t, animatorRef);
        HR_FIELD(t, animationStates);
        HR_FIELD(t, isItPoliceman);
    });
    addType<freeCoin>(r, "freeCoin", [](auto& t) {
        HR_FIELD(t, coinText);
        HR_FIELD(t, coinName);
        HR_FIELD(t, freeCoinCount);
        HR_FIELD(t, freeCoinBtn);
        HR_FIELD(t, freeCoinText);
        HR_OP(t, freeCoinCheck);
        HR_OP(t, ShowRewardAD);
    });
    // A type of its own, not a variant of gameManage. Both list coinText, coinCount, partsObj,
    // noMoneyUI and allBgRef, but as separate per-object fields, so a value set on one is not seen
    // by the other through this registration.
    addType<gameManage_charSelect>(r, "gameManage_charSelect", [](auto& t) {
        HR_FIELD(t, coinText);
        HR_FIELD(t, pieceText);
        HR_FIELD(t, bgPriceTextRef);
        HR_FIELD(t, succesText);
        HR_FIELD(t, partsObj);
        HR_FIELD(t, partsIcon);
        HR_FIELD(t, pieceCount);
        HR_FIELD(t, btnBuyText);
        HR_FIELD(t, buyBgButtonTextRef);
        HR_FIELD(t, noMoneyUI);
        HR_FIELD(t, partsNum);
        HR_FIELD(t, players);
        HR_FIELD(t, allBgRef);
        HR_FIELD(t, playerUnlockCost);
        // The identifiers in these lists have to match the members' declarations letter for
        // letter, so bgUnclockCost, like succesText above, can change only together with the class
        // and the content that uses it.
        HR_FIELD(t, bgUnclockCost);
        HR_FIELD(t, pieceImageRef);
        HR_FIELD(t, currentPlayer);
        HR_FIELD(t, currentBg);
        HR_FIELD(t, startButtonRef);
        HR_FIELD(t, selectBgButtonRef);
        HR_FIELD(t, playerSelectionPanelRef);
        HR_FIELD(t, backgroundSelectionPanelRef);
        HR_FIELD(t, coinCount);
        HR_FIELD(t, freeCoinScript);
        // The actions come in two styles of name, such as btnNext and OnNextBgButtonClick. These
        // are different entries, and one cannot stand in for the other.
        HR_OP(t, btnNext);
        HR_OP(t, btnPrevious);
        HR_OP(t, btnBuy);
        HR_OP(t, btnPlay);
        HR_OP(t, OnRoomsButtonClick);
        HR_OP(t, OnNextBgButtonClick);
        HR_OP(t, OnPreviousBgButtonClick);
        HR_OP(t, OnBuyBgButtonClick);
        HR_OP(t, OnSelectBackgroundButtonClick);
        HR_OP(t, OnBackBgButtonClick);
    });
    addType<shownName>(r, "shownName", [](auto& t) {
        HR_FIELD(t, shop);
        HR_FIELD(t, itemName);
        HR_FIELD(t, roomName);
        HR_FIELD(t, partNames);
        HR_FIELD(t, characterNames);
        HR_FIELD(t, roomNames);
    });

    // ---- boot: the loading screen
    addType<LoadingScene>(r, "LoadingScene", [](auto& t) {
        HR_FIELD(t, mainScene);
        HR_FIELD(t, holdUntilShown);
    });
    addType<LoadingSimulation>(r, "LoadingSimulation", [](auto& t) {
        HR_FIELD(t, openWindowAfterLoading);
        HR_FIELD(t, closeWindowAfterLoading);
        HR_FIELD(t, loadingSpeed);
        HR_FIELD(t, sliderComp);
    });
    addType<SliderManager>(r, "SliderManager", [](auto& t) {
        // LoadingSimulation also has a sliderComp. Each object holds its own, so pointing both at
        // the same slider has to be done in both places.
        HR_FIELD(t, sliderComp);
        HR_FIELD(t, noDecimals);
        HR_OP(t, SliderValueChange);
    });

    // ---- widgets: interface widgets shared by the screens
    addType<BackButton>(r, "BackButton", [](auto&) {});
    addType<BackKey>(r, "BackKey", [](auto& t) {
        HR_FIELD(t, panels);
        // Listed as a field although it reads like an event: it is data held by the object, while
        // AskQuit below is the action that can be called.
        HR_FIELD(t, onBack);
        HR_OP(t, AskQuit);
    });
    addType<BallMask>(r, "BallMask", [](auto& t) {
        HR_FIELD(t, mask);
        HR_FIELD(t, fillEnding);
        HR_FIELD(t, ballFillTopTransform);
        HR_FIELD(t, ballFill);
        HR_FIELD(t, ballFillTopPosition);
        HR_FIELD(t, ballFillX);
    });
    addType<Celebration>(r, "Celebration", [](auto& t) {
        HR_FIELD(t, effect);
        HR_FIELD(t, distance);
        HR_FIELD(t, below);
        HR_FIELD(t, playOnEnable);
        HR_OP(t, Celebrate);
    });
    addType<ChildGameObjects>(r, "ChildGameObjects", [](auto& t) {
        HR_FIELD(t, childrenGO);
        HR_OP(t, CloseAllChildren);
        HR_OP(t, ToggleCurrentGameObject);
    });
    addType<ClosesOnReward>(r, "ClosesOnReward");
    addType<DragPanel>(r, "DragPanel", [](auto& t) {
        HR_FIELD(t, originalLocalPointerPosition);
        HR_FIELD(t, originalPanelLocalPosition);
        HR_FIELD(t, panelRectTransform);
        HR_FIELD(t, parentRectTransform);
    });
    addType<FocusOnEnable>(r, "FocusOnEnable", [](auto& t) {
        // Unlike addType, HR_FIELD is given no separate name string, just the identifier, so the
        // field goes by m_Button with its prefix.
        HR_FIELD(t, m_Button);
    });
    addType<GUISoundManager>(r, "GUISoundManager", [](auto& t) {
        HR_FIELD(t, GUIAudioSource);
        HR_FIELD(t, buttonEnter);
        HR_FIELD(t, buttonDown);
        HR_FIELD(t, buttonUp);
        HR_FIELD(t, sliderEnter);
        HR_FIELD(t, sliderDown);
        HR_FIELD(t, sliderUp);
        HR_FIELD(t, sliderValueChange);
        // The actions are PlayAudioClip and one each for button up, over and down. The four slider
        // fields above have no Play action of their own in this list.
        HR_OP(t, PlayAudioClip);
        HR_OP(t, PlayButtonUp);
        HR_OP(t, PlayButtonOver);
        HR_OP(t, PlayButtonDown);
    });
    addType<GUISpriteRotate>(r, "GUISpriteRotate", [](auto& t) {
        HR_FIELD(t, rotateSpeed);
        HR_FIELD(t, rotation);
    });
    addType<GaugeFill>(r, "GaugeFill", [](auto& t) {
        HR_FIELD(t, fill);
        HR_FIELD(t, maxValue);
        HR_OP(t, SetValue);
    });
    addType<KrennoDemoGUI>(r, "KrennoDemoGUI", [](auto& t) {
        HR_FIELD(t, Prefabs);
        HR_FIELD(t, currentNomber);
        HR_FIELD(t, currentInstance);
        HR_FIELD(t, guiStyleHeader);
        HR_FIELD(t, dpiScale);
        HR_FIELD(t, anim);
    });
    addType<LookAtCamera>(r, "LookAtCamera");
    addType<NameSign>(r, "NameSign", [](auto& t) {
        HR_FIELD(t, preview);
        HR_FIELD(t, card);
    });
    addType<OwnedBadge>(r, "OwnedBadge", [](auto& t) {
        HR_FIELD(t, label);
        HR_FIELD(t, ownedText);
        HR_FIELD(t, badgeSprite);
        HR_FIELD(t, badgeColor);
        HR_FIELD(t, badgeTextColor);
    });
    addType<PriceTag>(r, "PriceTag", [](auto& t) {
        HR_FIELD(t, affordable);
        HR_FIELD(t, unaffordable);
    });
    addType<Puppet>(r, "Puppet");
    // Shares panelRectTransform and originalLocalPointerPosition with DragPanel by name only; a
    // panel that has both behaviours needs both of them filled in.
    addType<ResizePanel>(r, "ResizePanel", [](auto& t) {
        HR_FIELD(t, minSize);
        HR_FIELD(t, maxSize);
        HR_FIELD(t, panelRectTransform);
        HR_FIELD(t, originalLocalPointerPosition);
        HR_FIELD(t, originalSizeDelta);
    });
    addType<SettingsPanel>(r, "SettingsPanel", [](auto& t) {
        HR_FIELD(t, soundLabel);
        HR_FIELD(t, soundCheck);
        HR_FIELD(t, musicLabel);
        HR_FIELD(t, musicCheck);
        HR_FIELD(t, vibrationLabel);
        HR_FIELD(t, vibrationCheck);
        HR_OP(t, ToggleSound);
        HR_OP(t, ToggleMusic);
        HR_OP(t, ToggleVibration);
    });
    addType<SceneLink>(r, "SceneLink", [](auto& t) {
        HR_FIELD(t, scene);
        HR_OP(t, Open);
    });
    addType<ShowBriefly>(r, "ShowBriefly", [](auto& t) {
        HR_FIELD(t, showFor);
    });
    addType<StandIn>(r, "StandIn", [](auto& t) {
        HR_FIELD(t, standsFor);
        HR_FIELD(t, standIn);
    });
    addType<TabMarker>(r, "TabMarker", [](auto& t) {
        HR_FIELD(t, tabs);
        HR_FIELD(t, pages);
        HR_FIELD(t, activeColor);
        HR_FIELD(t, activeTextColor);
        HR_FIELD(t, idleColor);
        HR_FIELD(t, idleTextColor);
    });
    addType<TallView>(r, "TallView", [](auto& t) {
        HR_FIELD(t, tallPitch);
        HR_FIELD(t, tallHorizontalFov);
    });
    addType<Validate>(r, "Validate", [](auto& t) {
        HR_FIELD(t, inputFields);
        HR_OP(t, ValidateField);
    });

    // Names content used for a type before it was renamed, {old name, the type's name now}, so
    // content written before the rename keeps loading.
    const std::initializer_list<std::pair<const char*, const char*>> aliases = {};
    // With the list empty the loop runs zero times. An entry such as {"oldGun", "gun"} would call
    // r.alias("oldGun", "gun"), so the old name goes first and the second has to equal a string
    // passed to addType above.
    for (const auto& [oldName, name] : aliases)
        r.alias(oldName, name);
}
