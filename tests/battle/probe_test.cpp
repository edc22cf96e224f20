/*
 * Measures how far four guns lean when set down beside or over a settled knife, first while held
 * and then after release, printing one row per combination instead of asserting limits. Each pass
 * lets the knife come to rest before the gun appears, reads the held pose before sending mouseUp,
 * and destroys both objects so the next pass has a clear spot.
 */
#include "tests/battle/shipped_battle.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/registry.h"
#include <cstdio>
class Probe : public ShippedBattle {};
TEST_F(Probe, Lean)
{
    openBattle(1280, 720);
    for (const char* path : {"Weapons/pistol", "Weapons/machineGun", "Weapons/minigun", "Weapons/flamethrower"}) {
      for (float ang : {0.f, 45.f, 90.f}) {
        for (float dx : {0.f, 0.12f, 0.25f}) {
        glm::vec3 spot(1.0f, 0.4f, -5.0f);
        hr::GameObject* k = hr::instantiate(*hr::content::requireTemplate("Weapons/knife"), spot + glm::vec3(0, -0.185f+0.05f, 0), glm::quat(glm::radians(glm::vec3(0, ang, 0))));
        k->get<hr::Collider>()->setEnabled(true);
        k->get<hr::Rigidbody>()->setKinematic(false);
        k->get<hr::Behaviour>()->setEnabled(false);
        engine->run(0.4);
        glm::vec3 kp = k->position();
        hr::GameObject* g = hr::instantiate(*hr::content::requireTemplate(path), spot + glm::vec3(dx,0,0), glm::quat(1,0,0,0));
        engine->run(0.5);
        // Rounding can push the dot product of two unit vectors just above 1, where acos returns
        // NaN, so it is capped first.
        float held = glm::degrees(std::acos(std::min(1.0f, glm::dot(g->child("base")->up(), glm::vec3(0,1,0))))); float baseY = g->child("base")->position().y; float headDir = glm::degrees(std::acos(std::min(1.0f, glm::dot(g->find("body/firePoint")->forward(), glm::normalize(engine->world().findPath("hero/pelvis/torso/head")->position()-g->find("body/firePoint")->position())))));
        hr::sendMessage(*g, "mouseUp");
        engine->run(2.0);
        float rel = glm::degrees(std::acos(std::min(1.0f, glm::dot(g->up(), glm::vec3(0,1,0)))));
        printf("%s ang %g dx %g knife y %.3f held %.1f baseY %.3f aimerr %.1f released %.1f\n", path, ang, dx, kp.y, held, baseY, headDir, rel);
        hr::destroy(g); hr::destroy(k);
        engine->run(0.3);
      }}
    }
}
