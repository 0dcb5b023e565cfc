/*
 * Names the game's pictures, fonts and textures, gives each its frame size and pivot, and queues
 * them in five numbered batches. The public load queues batches 1 to 5 through queueBatch and only
 * then makes the single loadQueued call that brings them in. Along the way the drawables' pointers
 * are stored in the members, which screens read directly. Gameplay code gets a separate struct of
 * copied pointers from gameplayArt, so load has to come first or those pointers are null.
 */
#include "screens/LevelArt.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "resources/Parcel.h"

namespace brinzel {
namespace {

using kestrune::FrameSet;
using kestrune::Graphics2D;
using kestrune::Image;

constexpr const char* textFont = "ERB_____.PFB";
constexpr const char* ledFontName = "DiveComputerLed.ttf";

// Frame sets are centred unless told otherwise.
FrameSet* centred(Graphics2D& g, const char* name, int group, int w, int h) {
  FrameSet* f = g.createFrameSet(name, group, w, h);
  f->setPivotMode(FrameSet::PivotCentre);
  return f;
}

// px and py are in pixels of one frame: 20, 20 on the 40 x 40 bubble is its centre, and 28, 64 on
// the 56 x 64 pop font is half the width and the full height.
FrameSet* pivoted(Graphics2D& g, const char* name, int group, int w, int h, float px, float py) {
  FrameSet* f = g.createFrameSet(name, group, w, h);
  f->setPivotMode(FrameSet::PivotCustom);
  f->setPivot(px, py);
  return f;
}

// Images take the same pivot constants as frame sets, so callers pass FrameSet's values here.
Image* image(Graphics2D& g, const char* name, int group, int pivotMode) {
  Image* i = g.createImage(name, group);
  i->setPivotMode(pivotMode);
  return i;
}

// Level order of the backgrounds, the sway textures and the signs.
constexpr const char* backgroundNames[5] = {"background_05.jpg", "background_01.jpg", "background_03.jpg",
                                            "background_02.jpg", "background_04.jpg"};
// Entry i must belong to the same level as entry i of backgroundNames. The numbers in the names
// are not level numbers: level 1 (index 0) uses background_05, level 2 uses background_01.
constexpr const char* swayNames[5] = {"background_05_sway.jpg", "background_01_sway.jpg", "background_03_sway.jpg",
                                      "background_02_sway.jpg", "background_04_sway.jpg"};
constexpr const char* signNames[5] = {"cardboard_industrial.jpg", "cardboard_coralisland.jpg", "cardboard_ruins.jpg",
                                      "cardboard_wreck.jpg", "cardboard_depths.jpg"};

}  // namespace

// The braces make an empty std::function, so this is a load without progress reports.
void LevelArt::load(Graphics2D& graphics) { load(graphics, {}); }

void LevelArt::load(Graphics2D& graphics, const std::function<void(int)>& afterBatch) {
  // Ascending order matters: the number afterBatch receives has to match the batch queued here.
  for (int batch = 1; batch <= batchCount; ++batch) queueBatch(graphics, batch);
  graphics.loadQueued(afterBatch);
}

// A batch decides when a picture is loaded, its group which pictures are released together. The
// two are independent: batch 3 fills both GroupLevel and GroupGameplay.
void LevelArt::queueBatch(Graphics2D& g, int batch) {
  switch (batch) {
    case 1:
      largeFont = g.createText(textFont, 26, GroupFonts);
      mediumFont = g.createText(textFont, 16, GroupFonts);
      smallFont = g.createText(textFont, 14, GroupFonts);
      smallButtons = pivoted(g, "small_buttons.jpg", GroupFonts, 30, 28, 0, 0);
      break;

    // These three are the members in GroupIntro, so they must not be drawn once that group has
    // been released.
    case 2:
      introScreen = image(g, "intro_screen.jpg", GroupIntro, FrameSet::PivotTopLeft);
      introButton = centred(g, "button_normal.jpg", GroupIntro, 256, 58);
      introOverpiece = g.createImage("intro_screen_overpiece.jpg", GroupIntro);
      introOverpiece->setPivotMode(FrameSet::PivotCustom);
      introOverpiece->setPivot(0, 0);
      break;

    // The braces give the local group constant its own scope; without them the later case labels
    // would jump past its initialisation, which does not compile.
    case 3: {
      for (int i = 0; i < 5; ++i) backgrounds[i] = image(g, backgroundNames[i], GroupLevel, FrameSet::PivotCentre);
      bubble = pivoted(g, "bubble.jpg", GroupLevel, 40, 40, 20, 20);

      const int group = GroupGameplay;
      powerupSparkle = centred(g, "powerup_sparkle.jpg", group, 112, 112);
      // gameplayArt looks these keys up by the same strings. A key changed in one place only gives
      // a null cursor there, not an error.
      cursors["heavy_torpedo"] = centred(g, "cursor_heavy_torpedo.jpg", group, 36, 36);
      cursors["slowdown"] = centred(g, "cursor_slowdown.jpg", group, 36, 36);
      cursors["spike_shot"] = centred(g, "cursor_spikeshot.jpg", group, 36, 36);
      cursors["shark_shot"] = centred(g, "cursor_sharkshot.jpg", group, 36, 36);
      pickups["depthcharge"] = centred(g, "depthcharge.jpg", group, 40, 40);
      pickups["vortex"] = centred(g, "vortex.jpg", group, 160, 160);
      // The push order is the index gameplayArt copies by, so seashell_4 becomes entry 0 and
      // seashell_5 entry 4.
      seashells.push_back(centred(g, "seashell_4.jpg", group, 44, 44));
      seashells.push_back(centred(g, "seashell_3.jpg", group, 44, 46));
      seashells.push_back(centred(g, "seashell_2.jpg", group, 44, 44));
      seashells.push_back(centred(g, "seashell_1.jpg", group, 40, 40));
      seashells.push_back(centred(g, "seashell_5.jpg", group, 40, 44));
      factorySmoke = centred(g, "factory_smoke.jpg", group, 20, 28);
      volcanoBlast = centred(g, "volcano_blast.jpg", group, 89, 64);
      popFont = pivoted(g, "popfont.jpg", group, 56, 64, 28, 64);
      popFontSmall = pivoted(g, "popfont_small.jpg", group, 28, 32, 14, 32);
      explosion = centred(g, "explosion.jpg", group, 155, 115);
      spikeExplosion = centred(g, "spike_explosion.jpg", group, 160, 160);
      bone = centred(g, "bone.jpg", group, 24, 24);
      sparkle = centred(g, "sparkle.jpg", group, 32, 32);
      torpedoTrail = pivoted(g, "torpedo_trail.jpg", group, 80, 160, 40, 0);
      scale = centred(g, "scale.jpg", group, 16, 16);
      submarineIcon = centred(g, "submarine.jpg", group, 62, 74);
      diveComputer = pivoted(g, "dive_computer.jpg", group, 133, 127, 0, 0);
      diveAlarm = centred(g, "dive_alarm.jpg", group, 39, 18);
      ledFont = g.createText(ledFontName, 16, group);
      // A fixed advance gives each character the same width, so the digits keep their places as a
      // number changes.
      ledFont->setFixedAdvance(11);
      ledFontSmall = g.createText(ledFontName, 12, group);
      ledFontSmall->setFixedAdvance(9);
      torpedo = centred(g, "torpedo.jpg", group, 32, 32);
      heavyTorpedo = centred(g, "heavy_torpedo.jpg", group, 30, 41);
      sharkShot = centred(g, "sharkshot.jpg", group, 38, 49);
      spikeShot = centred(g, "spikeshot.jpg", group, 42, 44);

      // Stand-alone textures: the swaying backgrounds are opaque, the eel
      // ribbon keeps its alpha.
      for (int i = 0; i < 5; ++i) swayTextures[i] = g.createTexture(swayNames[i], false);
      eelTextures.head = g.createTexture("moray_tex_head.jpg", true);
      eelTextures.headOverlay = g.createTexture("moray_tex_head_overlay.jpg", true);
      eelTextures.headTail = g.createTexture("moray_tex_headtail.jpg", true);
      eelTextures.middle = g.createTexture("moray_tex_middle.jpg", true);
      eelTextures.middleOverlay = g.createTexture("moray_tex_middle_overlay.jpg", true);
      eelTextures.tail = g.createTexture("moray_tex_tail.jpg", true);
      eelTextures.tailOverlay = g.createTexture("moray_tex_tail_overlay.jpg", true);
      {
        // The seven parts, then the colour-blind mode's overlays: each of
        // the head's, the middle's and the tail's for each eel colour.
        std::vector<std::string> stacked{"moray_tex_head.jpg",           "moray_tex_head_overlay.jpg",
                                         "moray_tex_headtail.jpg",       "moray_tex_middle.jpg",
                                         "moray_tex_middle_overlay.jpg", "moray_tex_tail.jpg",
                                         "moray_tex_tail_overlay.jpg"};
        // A pack made before the patterns still plays, plainly: all of
        // them or none, as the renderer finds them by their place.
        std::vector<std::string> patterned;
        // The role is the outer loop, so five patterns follow each other per role. After the seven
        // parts, head takes layers 7 to 11, middle 12 to 16 and tail 17 to 21; middle with pattern
        // 2 is 7 + 5 + 2 = 14.
        for (const char* role : {"head", "middle", "tail"})
          for (int p = 0; p < 5; ++p)
            patterned.push_back(std::string("moray_tex_") + role + "_overlay_p" + std::to_string(p) + ".jpg");
        const kestrune::Parcel* pack = g.currentParcel();
        // The null test must come first, as the lambda uses pack. The stack ends up with 7 or 22
        // layers, never a number between.
        if (pack != nullptr &&
            std::all_of(patterned.begin(), patterned.end(), [pack](const std::string& n) { return pack->contains(n); }))
          stacked.insert(stacked.end(), patterned.begin(), patterned.end());
        eelTextures.stack = g.createStackedTexture(std::move(stacked), true);
      }
      break;
    }

    case 4: {
      // Queued after batch 3, so it goes with this one.
      floatShadow = g.createTexture("floatshadow.jpg", true);

      const int group = GroupMap;
      waterSkyGradient = pivoted(g, "water_sky_gradient.jpg", group, 32, 1216, 0, 600);
      fishJump = pivoted(g, "fishjump.jpg", group, 126, 28, 63, 28);
      splash = pivoted(g, "splash.jpg", group, 150, 112, 75, 112);
      for (int i = 0; i < 5; ++i) levelSigns[i] = pivoted(g, signNames[i], group, 337, 346, 170, 328);
      submarineAnim = pivoted(g, "submarine_anim.jpg", group, 270, 270, 135, 135);
      submarineSurface = pivoted(g, "submarine_surface.jpg", group, 270, 270, 135, 135);
      scoreboard = pivoted(g, "scoreboard.jpg", group, 500, 438, 0, 0);
      islands[0] = centred(g, "island_factory.jpg", group, 57, 57);
      islands[1] = centred(g, "island_temple.jpg", group, 60, 54);
      islands[2] = centred(g, "island_tropical.jpg", group, 57, 57);
      // The last two frames are larger than the 57 x 57 ones but keep nearly the same anchor, 28
      // pixels in from the corner, instead of their own centre.
      islands[3] = pivoted(g, "island_volcano.jpg", group, 76, 62, 28, 28);
      islands[4] = pivoted(g, "island_wreck.jpg", group, 70, 48, 28, 28);
      mapStroke = pivoted(g, "map_streck.jpg", group, 8, 14, 3, 7);
      mapCross = centred(g, "map_kryss.jpg", group, 30, 26);
      rings = pivoted(g, "rings.jpg", group, 236, 64, 118, 64);
      break;
    }

    case 5: {
      const int group = GroupEnd;
      endscreenBad = image(g, "endscreen_bad.jpg", group, FrameSet::PivotTopLeft);
      endscreenGood = image(g, "endscreen_good.jpg", group, FrameSet::PivotTopLeft);
      fireworkLaunch = pivoted(g, "firework_launch.jpg", group, 80, 116, 0, 0);
      endPuff = pivoted(g, "endpuff.jpg", group, 110, 196, 0, 0);
      fireworkParticle = centred(g, "firework_particle.jpg", group, 32, 32);
      timeUp = centred(g, "time_up.jpg", group, 200, 200);
      break;
    }

    // An unknown number returns before endBatch, so it closes no batch.
    default: return;
  }
  // Closes the batch, so what is queued next belongs to the following one.
  g.endBatch();
}

GameplayArt LevelArt::gameplayArt() const {
  GameplayArt a;
  a.bubble = bubble;
  a.bone = bone;
  a.popFont = popFont;
  a.popFontSmall = popFontSmall;
  a.submarine = submarineIcon;
  // Uses find because operator[] would insert a missing key and cannot be called in a const
  // method.
  auto cursor = [this](const char* name) -> const kestrune::FrameSet* {
    auto it = cursors.find(name);
    return it == cursors.end() ? nullptr : it->second;
  };
  a.cursorHeavy = cursor("heavy_torpedo");
  a.cursorShark = cursor("shark_shot");
  a.cursorSpike = cursor("spike_shot");
  a.cursorSlowdown = cursor("slowdown");
  // Bounded by both sizes: before load the vector is empty and nothing is copied.
  for (std::size_t i = 0; i < a.seashells.size() && i < seashells.size(); ++i) a.seashells[i] = seashells[i];
  a.powerupSparkle = powerupSparkle;
  auto pickup = [this](const char* name) -> const kestrune::FrameSet* {
    auto it = pickups.find(name);
    return it == pickups.end() ? nullptr : it->second;
  };
  a.depthCharge = pickup("depthcharge");
  a.vortex = pickup("vortex");
  a.torpedo = torpedo;
  a.heavyTorpedo = heavyTorpedo;
  a.sharkShot = sharkShot;
  a.spikeShot = spikeShot;
  a.eel = eelTextures;
  return a;
}

}  // namespace brinzel
