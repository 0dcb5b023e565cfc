// Every entry the two packs hold, in one place: the generator writes from it
// and the pack test checks against it, so the two cannot drift apart.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brinzel::content
{

// Describes the packs' contents as compile-time tables that other code can loop over. Picture rows
// are built through full, texture and sheet, which fill in the kind, the frame count and the usual
// pack; font rows carry a pack tag of their own, while sound rows have none. A caller walks a
// table, keeps the rows that inPack accepts for the pack at hand and, where a picture row has
// alpha set, gets the second file's name from alphaName. The tables are constant and inline, so
// every source file that includes them shares one copy and none depends on start-up order.
enum class Pack { Title, Game, Both };

// Full: a 736 x 584 picture. Texture: a stand-alone power-of-two texture.
// Sheet: frames of frameWidth x frameHeight, row by row.
enum class Kind { Full, Texture, Sheet };

// A name alone does not identify a row: "intro_screen.jpg" is listed once for Title and once for
// Game, with different pictures behind it. Look rows up by name and pack together.
struct PictureEntry {
    // A view that owns nothing. The rows below point at string literals, which live as long as the
    // program; a row built from a temporary string would dangle.
    std::string_view name;
    Kind kind;
    // For Full and Texture the single frame is the whole picture. For a Sheet this is the size of
    // one cell, and the number of cells per row is not recorded here.
    int frameWidth;
    int frameHeight;
    int frames;
    bool alpha; // ships with a "_alpha.png" companion
    Pack pack;
};

inline constexpr int fullWidth = 736;
// The backdrop painters depend on this size beyond the constant itself: waterBehind centres on row
// 292, half of 584, and many props sit at fixed x positions. Changing it means revisiting those
// numbers too.
inline constexpr int fullHeight = 584;
// The instruction screen's overpiece: a band over the top of the demo.
inline constexpr int overpieceWidth = 324;
// overpiece() ends its brass bar at y 56 and fades a shadow from 57 down to this height, which
// leaves 7 rows for it. A height of 57 or less would leave the shadow no room.
inline constexpr int overpieceHeight = 64;

// The pack comes after alpha, so a row for another pack has to spell out alpha as well, as the
// intro_screen rows do.
inline constexpr PictureEntry full(std::string_view n, bool alpha = false, Pack p = Pack::Game)
{
    // The braces fill PictureEntry by position. Width, height and frames are all int, so
    // reordering those fields would still compile and silently mix up the values in all three
    // builders.
    return {n, Kind::Full, fullWidth, fullHeight, 1, alpha, p};
}
// Width and height are stored as given, so keeping them powers of two is up to the row; they need
// not be equal, as the 128 x 64 overlays show. There is no pack parameter: textures go to the game
// pack.
inline constexpr PictureEntry texture(std::string_view n, int w, int h, bool alpha)
{
    return {n, Kind::Texture, w, h, 1, alpha, Pack::Game};
}
// Alpha defaults to true here, the reverse of full, so an opaque sheet must say false, as
// water_sky_gradient.jpg does. Single pictures of any other size are sheets of one frame, such as
// the 500 x 438 scoreboard.
inline constexpr PictureEntry sheet(std::string_view n, int w, int h, int frames, bool alpha = true,
                                    Pack p = Pack::Game)
{
    return {n, Kind::Sheet, w, h, frames, alpha, p};
}

// The element type and the length are deduced from the rows, so adding a row needs no count to be
// updated, but each row must be a PictureEntry.
inline constexpr std::array pictures{
    // The title pack's picture shows the logo large; the game pack's, behind
    // the instruction pages, keeps it out of the demo on the right.
    full("intro_screen.jpg", false, Pack::Title),
    full("intro_screen.jpg", false, Pack::Game),
    sheet("button_normal.jpg", 256, 58, 1, true, Pack::Both),
    sheet("button_fullscreen.jpg", 256, 58, 1, true, Pack::Title),
    // The title's download gauge: its trough and one pip of it.
    sheet("loading_bar.jpg", 304, 28, 1, true, Pack::Title),
    sheet("loading_pip.jpg", 8, 16, 1, true, Pack::Title),
    sheet("intro_screen_overpiece.jpg", overpieceWidth, overpieceHeight, 1),
    sheet("small_buttons.jpg", 30, 28, 3),
    full("background_01.jpg"),
    full("background_02.jpg"),
    full("background_03.jpg"),
    full("background_04.jpg"),
    full("background_05.jpg"),
    texture("background_01_sway.jpg", 512, 512, false),
    texture("background_02_sway.jpg", 512, 512, false),
    texture("background_03_sway.jpg", 512, 512, false),
    texture("background_04_sway.jpg", 512, 512, false),
    texture("background_05_sway.jpg", 512, 512, false),
    sheet("bubble.jpg", 40, 40, 29),
    sheet("bone.jpg", 24, 24, 32),
    sheet("powerup_sparkle.jpg", 112, 112, 42),
    sheet("cursor_heavy_torpedo.jpg", 36, 36, 15),
    sheet("cursor_slowdown.jpg", 36, 36, 15),
    sheet("cursor_spikeshot.jpg", 36, 36, 15),
    sheet("cursor_sharkshot.jpg", 36, 36, 15),
    sheet("depthcharge.jpg", 40, 40, 31),
    sheet("vortex.jpg", 160, 160, 13),
    sheet("seashell_4.jpg", 44, 44, 15),
    sheet("seashell_3.jpg", 44, 46, 15),
    sheet("seashell_2.jpg", 44, 44, 15),
    sheet("seashell_1.jpg", 40, 40, 15),
    sheet("seashell_5.jpg", 40, 44, 15),
    sheet("factory_smoke.jpg", 20, 28, 10),
    sheet("volcano_blast.jpg", 89, 64, 10),
    sheet("fishjump.jpg", 126, 28, 10),
    sheet("popfont.jpg", 56, 64, 10),
    sheet("popfont_small.jpg", 28, 32, 11),
    sheet("explosion.jpg", 155, 115, 20),
    sheet("spike_explosion.jpg", 160, 160, 10),
    sheet("sparkle.jpg", 32, 32, 1),
    sheet("scale.jpg", 16, 16, 17),
    sheet("torpedo_trail.jpg", 80, 160, 29),
    sheet("submarine.jpg", 62, 74, 19),
    sheet("dive_computer.jpg", 133, 127, 1),
    sheet("dive_alarm.jpg", 39, 18, 2),
    sheet("torpedo.jpg", 32, 32, 9),
    sheet("heavy_torpedo.jpg", 30, 41, 4),
    sheet("sharkshot.jpg", 38, 49, 18),
    sheet("spikeshot.jpg", 42, 44, 8),
    texture("floatshadow.jpg", 128, 128, true),
    sheet("water_sky_gradient.jpg", 32, 1216, 1, false),
    sheet("splash.jpg", 150, 112, 20),
    sheet("cardboard_industrial.jpg", 337, 346, 1),
    sheet("cardboard_coralisland.jpg", 337, 346, 1),
    sheet("cardboard_ruins.jpg", 337, 346, 1),
    sheet("cardboard_wreck.jpg", 337, 346, 1),
    sheet("cardboard_depths.jpg", 337, 346, 1),
    sheet("submarine_anim.jpg", 270, 270, 11),
    sheet("submarine_surface.jpg", 270, 270, 8),
    sheet("scoreboard.jpg", 500, 438, 1),
    sheet("island_factory.jpg", 57, 57, 12),
    sheet("island_temple.jpg", 60, 54, 12),
    sheet("island_tropical.jpg", 57, 57, 12),
    sheet("island_volcano.jpg", 76, 62, 12),
    sheet("island_wreck.jpg", 70, 48, 12),
    sheet("map_streck.jpg", 8, 14, 1),
    sheet("map_kryss.jpg", 30, 26, 1),
    sheet("rings.jpg", 236, 64, 16),
    full("endscreen_good.jpg"),
    full("endscreen_bad.jpg"),
    sheet("firework_launch.jpg", 80, 116, 90),
    sheet("endpuff.jpg", 110, 196, 50),
    sheet("firework_particle.jpg", 32, 32, 2),
    sheet("time_up.jpg", 200, 200, 15),
    texture("moray_tex_head.jpg", 128, 128, true),
    texture("moray_tex_head_overlay.jpg", 128, 128, true),
    texture("moray_tex_headtail.jpg", 128, 128, true),
    texture("moray_tex_middle.jpg", 128, 128, true),
    texture("moray_tex_middle_overlay.jpg", 128, 128, true),
    texture("moray_tex_tail.jpg", 128, 128, true),
    texture("moray_tex_tail_overlay.jpg", 128, 128, true),
    // The overlays of the colour-blind mode, one set per eel colour.
    texture("moray_tex_head_overlay_p0.jpg", 128, 64, true),
    texture("moray_tex_head_overlay_p1.jpg", 128, 64, true),
    texture("moray_tex_head_overlay_p2.jpg", 128, 64, true),
    texture("moray_tex_head_overlay_p3.jpg", 128, 64, true),
    texture("moray_tex_head_overlay_p4.jpg", 128, 64, true),
    texture("moray_tex_middle_overlay_p0.jpg", 128, 64, true),
    texture("moray_tex_middle_overlay_p1.jpg", 128, 64, true),
    texture("moray_tex_middle_overlay_p2.jpg", 128, 64, true),
    texture("moray_tex_middle_overlay_p3.jpg", 128, 64, true),
    texture("moray_tex_middle_overlay_p4.jpg", 128, 64, true),
    texture("moray_tex_tail_overlay_p0.jpg", 128, 64, true),
    texture("moray_tex_tail_overlay_p1.jpg", 128, 64, true),
    texture("moray_tex_tail_overlay_p2.jpg", 128, 64, true),
    texture("moray_tex_tail_overlay_p3.jpg", 128, 64, true),
    texture("moray_tex_tail_overlay_p4.jpg", 128, 64, true),
};

struct FontEntry {
    std::string_view name;
    Pack pack;
};

// Rows name FontEntry explicitly because std::array cannot deduce its element type from bare
// braces.
inline constexpr std::array fonts{
    FontEntry{"ERB_____.PFB", Pack::Both},
    FontEntry{"DiveComputerLed.ttf", Pack::Game},
};

struct SoundEntry {
    std::string_view name; // the game's name for it
    std::string_view file; // under "sound/" in the game pack
    bool loops;
};

// Name and file are independent: "hit_eel0" plays "hit_eel#9.ogg", so a file name cannot be worked
// out from the game's name. The number after # is part of the file name.
inline constexpr std::array sounds{
    SoundEntry{"intro", "brinzel_intro#2.ogg", false},
    SoundEntry{"game_end", "brinzel_game_end#1.ogg", false},
    SoundEntry{"level_over", "brinzel_level_complete#1.ogg", false},
    SoundEntry{"ingame_loop", "brinzel_loop#1.ogg", true},
    SoundEntry{"pickup", "bonus_collected#2.ogg", false},
    SoundEntry{"bubble", "bubble_created#1.ogg", false},
    SoundEntry{"depth_charge", "depth_charge_explosion#1.ogg", false},
    SoundEntry{"eel_contract", "eel_contracting#2.ogg", false},
    SoundEntry{"eel_dead", "eel_dead#1.ogg", false},
    SoundEntry{"heavy_shot", "heavy_torpedo_shot#1.ogg", false},
    SoundEntry{"hit_bubble", "hit_bubble_obstacle#1.ogg", false},
    SoundEntry{"hit_eel0", "hit_eel#9.ogg", false},
    SoundEntry{"hit_eel1", "hit_eel#10.ogg", false},
    SoundEntry{"hit_eel2", "hit_eel#11.ogg", false},
    SoundEntry{"shark_attack", "shark_attack#2.ogg", false},
    SoundEntry{"destroyed", "sub_destroyed#3.ogg", false},
    SoundEntry{"low_time", "time_warning#1.ogg", false},
    SoundEntry{"shot", "torpedo_shot_launch#4.ogg", false},
    SoundEntry{"vortex", "vortex#5.ogg", false},
};

inline constexpr int soundRate = 44100;

// The elements are deduced as const char*, so == between two of them compares addresses; wrap one
// in a string_view to compare text. An id listed in placeholderIds or countingIds must also stand
// here.
inline constexpr std::array textIds{
    "sound_on",
    "sound_off",
    "quit_game",
    "sure_quit_game",
    "download_prepare",
    "downloading",
    "download_ready",
    "play_normal",
    "play_fullscreen",
    "instructions_title",
    "instructions_1",
    "instructions_1_time",
    "instructions_2",
    "btn_play",
    "seashell",
    "depthcharge",
    "vortex",
    "extra_time",
    "heavy_shot",
    "shark_shot",
    "spike_shot",
    "time_up",
    "good_powerup",
    "bad_powerup",
    "level_complete",
    "game_complete",
    "game_over",
    "game_over_start",
    "current_score",
    "best_chain",
    "defense_bonus",
    "end_level_countdown",
    "next_level_countdown",
};

// Ids whose text carries the placeholder {0}.
inline constexpr std::array placeholderIds{
    "downloading", "instructions_1_time", "level_complete",       "game_complete",
    "game_over",   "end_level_countdown", "next_level_countdown",
};

// Ids whose {0} is a count of things, so their wording follows the count:
// they may carry plural forms (see I18n).
inline constexpr std::array countingIds{"instructions_1_time", "game_complete"};

inline constexpr std::array languages{"en", "de", "fr", "es", "sv", "pl"};

inline constexpr std::string_view titlePack = "games/brinzel/brinzel_title.zip";
inline constexpr std::string_view gamePack = "games/brinzel/brinzel_game.zip";
// 20 x 1024 x 1024 = 20,971,520, which fits even where long has 32 bits, as on Windows. From 2048
// x 1024 x 1024 on it would overflow there.
inline constexpr long packBudget = 20L * 1024 * 1024;

// The second argument is meant to be Title or Game. A row tagged Both passes for either, while a
// Title row passes for Title and fails for Game. Passing Both as the second argument accepts just
// the rows tagged Both, not every row.
inline constexpr bool inPack(Pack entry, Pack pack)
{
    return entry == Pack::Both || entry == pack;
}

// "bubble.jpg" -> "bubble_alpha.png", as the picture loader looks it up.
inline std::string alphaName(std::string_view name)
{
    // Cuts at the last dot, so "a.b.jpg" gives "a.b_alpha.png". Without a dot rfind returns npos,
    // substr keeps the whole name, and "bubble" gives "bubble_alpha.png".
    auto dot = name.rfind('.');
    return std::string(name.substr(0, dot)) + "_alpha.png";
}

} // namespace brinzel::content
