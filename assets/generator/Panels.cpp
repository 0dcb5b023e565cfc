// Buttons, the dive computer, the results panel and the level signs.
#include "DisplayFont.h"
#include "Paint.h"
#include "PictureBook.h"

#include <cmath>
#include <string>

namespace brinzel::content
{

using namespace paint;

namespace
{

void glossyPill(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, Rgb rim)
{
    double r = h / 2;
    // drop shadow
    roundedRect(cr, x + 1, y + 3, w, h, r);
    set(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, r);
    verticalFill(cr, y, y + h, top, bottom);
    // glass highlight along the top, faint where the label's letters run
    roundedRect(cr, x + 6, y + 3, w - 12, h * 0.45, r * 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 3, 0, y + 3 + h * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, 0.04);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    cairo_set_line_width(cr, 2.5);
    set(cr, rim, 1);
    cairo_stroke(cr);
}

void playButton(cairo_t* cr, double w, double h, Rgb top, Rgb bottom)
{
    // The body ends at h - 6, which puts the bottom of its shadow at h - 3, still inside the
    // picture.
    glossyPill(cr, 3, 3, w - 6, h - 9, top, bottom, hex(0xffd860));
    // a few bubbles in the glass at the ends
    bubble(cr, 24, h / 2 - 2, 6, 6, 0.7);
    bubble(cr, 36, h / 2 + 6, 3.5, 3.5, 0.6);
    // This one is measured from the right edge, so it stays at its end when the button width
    // changes.
    bubble(cr, w - 26, h / 2 - 3, 5, 5, 0.7);
}

// The frame number picks the symbol: 0 is a cross, 1 a speaker crossed out in red, and other
// values a speaker with sound waves. The background is the same for all of them.
void smallButton(cairo_t* cr, int f, int, double w, double h)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, 7);
    verticalFill(cr, 1, h - 1, hex(0x2a86c0), hex(0x0b2f5a));
    // The 1.5 wide line is centred 1.5 from the edge and covers 0.75 to 2.25, so none of it is cut
    // off.
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 6.5);
    cairo_set_line_width(cr, 1.5);
    set(cr, hex(0xffd860), 0.95);
    cairo_stroke(cr);
    set(cr, hex(0xffffff), 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Symbols use fixed pixel offsets from the centre; a larger button moves them but does not
    // enlarge them.
    double cx = w / 2, cy = h / 2;
    if (f == 0) {
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, cx - 6, cy - 6);
        cairo_line_to(cr, cx + 6, cy + 6);
        cairo_move_to(cr, cx + 6, cy - 6);
        cairo_line_to(cr, cx - 6, cy + 6);
        cairo_stroke(cr);
        // Everything below belongs to the speaker, so the cross is finished here.
        return;
    }
    // speaker
    cairo_move_to(cr, cx - 9, cy - 3);
    // The outline goes round a small box at the left that flares into a cone 16 pixels tall at the
    // centre line.
    cairo_line_to(cr, cx - 5, cy - 3);
    cairo_line_to(cr, cx + 0, cy - 8);
    cairo_line_to(cr, cx + 0, cy + 8);
    cairo_line_to(cr, cx - 5, cy + 3);
    cairo_line_to(cr, cx - 9, cy + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.8);
    if (f == 1) {
        set(cr, hex(0xff6050), 1);
        // The strike-out sits to the right of the cone, where the waves go in the other frame.
        cairo_move_to(cr, cx + 3, cy - 4);
        cairo_line_to(cr, cx + 10, cy + 4);
        cairo_move_to(cr, cx + 10, cy - 4);
        cairo_line_to(cr, cx + 3, cy + 4);
        cairo_stroke(cr);
    } else {
        for (int k = 1; k <= 2; ++k) {
            // Arcs of radius 4 and 8 open to the right, about 46 degrees either side of level.
            // Stroking inside the loop empties the path, so no line joins one arc to the next.
            cairo_arc(cr, cx + 0, cy, 4.0 * k, -0.8, 0.8);
            cairo_stroke(cr);
        }
    }
}

void diveComputer(cairo_t* cr, int, int, double w, double h)
{
    // rugged rubber housing with a bezel, an LCD window and two buttons
    roundedRect(cr, 3, 5, w - 6, h - 8, 22);
    set(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    // The housing ends at w - 4 and h - 6, leaving a strip of the shadow drawn before it visible
    // at the right and bottom.
    roundedRect(cr, 2, 2, w - 6, h - 8, 22);
    verticalFill(cr, 2, h - 6, hex(0xffd23a), hex(0xc07800));
    roundedRect(cr, 9, 9, w - 20, h - 22, 16);
    verticalFill(cr, 9, h - 13, hex(0x3a4048), hex(0x14181c));
    // LCD: the game writes the clock on baseline 46 and the score on 69
    roundedRect(cr, 16, 24, w - 34, 52, 6);
    // Runs from 24 to 76, the top and bottom of the 52 pixel window, so changing the window's
    // height means changing this too.
    cairo_pattern_t* lcd = cairo_pattern_create_linear(0, 24, 0, 76);
    cairo_pattern_add_color_stop_rgb(lcd, 0, 0.78, 0.84, 0.66);
    cairo_pattern_add_color_stop_rgb(lcd, 1, 0.62, 0.70, 0.52);
    cairo_set_source(cr, lcd);
    cairo_fill(cr);
    cairo_pattern_destroy(lcd);
    // faint ghost segments and a divider, as on a real LCD
    set(cr, hex(0x394a30), 0.12);
    // At y 50 the divider falls between the clock's baseline at 46 and the score line below it.
    cairo_rectangle(cr, 22, 50, w - 46, 1);
    cairo_fill(cr);
    // The dark outline comes after the fill and divider so that it covers their edges.
    roundedRect(cr, 16, 24, w - 34, 52, 6);
    cairo_set_line_width(cr, 2);
    set(cr, hex(0x0a0c0e), 1);
    cairo_stroke(cr);
    // glass glare
    cairo_move_to(cr, 20, 28);
    cairo_line_to(cr, 70, 28);
    cairo_line_to(cr, 50, 48);
    cairo_line_to(cr, 20, 48);
    cairo_close_path(cr);
    set(cr, hex(0xffffff), 0.18);
    cairo_fill(cr);
    // alarm lamp socket centred on (65, 84)
    roundedRect(cr, 43, 73, 44, 22, 10);
    set(cr, hex(0x0a0a0a), 1);
    // The socket starts at y 73 and the window ends at 76, so it has to be painted later to
    // overlap the window's lower edge.
    cairo_fill(cr);
    // side buttons
    for (double y : {40.0, 80.0}) {
        // The buttons straddle the housing: this one spans x 0 to 6 across the left edge at 2, and
        // its partner spans w - 8 to w - 2 across the right edge at w - 4.
        roundedRect(cr, 0, y, 6, 14, 2);
        set(cr, hex(0x8a5a00), 1);
        cairo_fill(cr);
        roundedRect(cr, w - 8, y, 6, 14, 2);
        cairo_fill(cr);
    }
    // screws
    for (auto [x, y] : {std::pair{16.0, 14.0}, std::pair{w - 20, 14.0}, std::pair{16.0, h - 20},
                        std::pair{w - 20, h - 20}}) {
        cairo_arc(cr, x, y, 3, 0, 2 * pi);
        set(cr, hex(0x9aa0a8), 1);
        cairo_fill(cr);
    }
}

// Frame 1 is the lit lamp and other frames the dark one. Both share one outline, so switching
// frames changes the light without moving the lamp.
void diveAlarm(cairo_t* cr, int f, int, double w, double h)
{
    bool lit = f == 1;
    // Painted before the lamp so that it shows only around it; the radius of 0.6 w is more than
    // half the width, which carries light past both ends.
    if (lit) glow(cr, w / 2, h / 2, w * 0.6, hex(0xff3018), 0.7);
    roundedRect(cr, 3, 2, w - 6, h - 4, (h - 4) / 2);
    // The inner circle sits above the middle, at 35 percent of the height, which places the hot
    // spot high and makes the lamp look domed.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.35, 1, w / 2, h / 2, w / 2);
    if (lit) {
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 0.4, 1, 0.35, 0.15);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.05, 0.0);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.5, 0.18, 0.15);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.03, 0.03);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A strip 4 pixels high with a radius of 2 has fully round ends and reads as a reflection near
    // the top.
    roundedRect(cr, 8, 4, w - 16, 4, 2);
    set(cr, hex(0xffffff), lit ? 0.6 : 0.25);
    cairo_fill(cr);
}

// The title's download gauge: a brass-rimmed dark trough, 28 pips long.
void loadingBar(cairo_t* cr, int, int, double w, double h)
{
    roundedRect(cr, 2, 3, w - 4, h - 4, (h - 4) / 2);
    set(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    roundedRect(cr, 2, 1, w - 4, h - 4, (h - 4) / 2);
    verticalFill(cr, 1, h - 3, hex(0x041828), hex(0x0a3050), 0.92);
    roundedRect(cr, 2, 1, w - 4, h - 4, (h - 4) / 2);
    cairo_set_line_width(cr, 2.5);
    set(cr, hex(0xffd860), 1);
    cairo_stroke(cr);
}

void loadingPip(cairo_t* cr, int, int, double w, double h)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, 2);
    verticalFill(cr, 1, h - 1, hex(0xfff0a0), hex(0xf0a020));
}

// Dark glass with a brass rim, cut close around what the panel writes: in
// panel units the title baseline is at 128 (titles up to 440 wide, centred
// on 252), the rows' baselines at 198/233/268 from x 88 to 418, the
// countdown's at 338 (up to 116 wide). The rest of the frame stays clear,
// so the sea map's islands and route to the right and below it, and the
// level sign's board above it, show beside the panel.
void panelShape(cairo_t* cr)
{
    cairo_new_path(cr);
    roundedRect(cr, 64, 86, 376, 214, 18);  // the body
    roundedRect(cr, 192, 280, 120, 74, 14); // the countdown's tab below it
}

void scoreboard(cairo_t* cr, int, int, double, double)
{
    // shadow, brass rim, then the glass inside it
    cairo_save(cr);
    cairo_translate(cr, 3, 5);
    panelShape(cr);
    set(cr, hex(0x000000), 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
    panelShape(cr);
    verticalFill(cr, 86, 354, hex(0xf2c24a), hex(0x9a6412));
    cairo_save(cr);
    cairo_translate(cr, 252, 220);
    cairo_scale(cr, 0.972, 0.956);
    cairo_translate(cr, -252, -220);
    panelShape(cr);
    cairo_restore(cr);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 86, 0, 354);
    cairo_pattern_add_color_stop_rgba(glass, 0, 0.03, 0.16, 0.28, 0.97);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0.01, 0.06, 0.14, 0.98);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    // the title ribbon, wider than the body for the longest titles
    roundedRect(cr, 28, 90, 448, 48, 16);
    set(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    roundedRect(cr, 26, 86, 448, 48, 16);
    verticalFill(cr, 86, 134, hex(0x0e4470), hex(0x062440), 0.98);
    roundedRect(cr, 26, 86, 448, 48, 16);
    cairo_set_line_width(cr, 2.5);
    set(cr, hex(0xffd860), 1);
    cairo_stroke(cr);
    // three result rows, a shade apart
    for (int k = 0; k < 3; ++k) {
        double y = 176 + k * 35;
        roundedRect(cr, 78, y, 350, 30, 10);
        set(cr, hex(0xffffff), k % 2 ? 0.03 : 0.06);
        cairo_fill(cr);
    }
    // a few bubbles rising in the glass at the right
    for (int k = 0; k < 4; ++k)
        bubble(cr, 430 - (k % 2) * 6, 280 - k * 26, 3 + (k % 2), 3 + (k % 2), 0.35);
}

// ---- level signs -----------------------------------------------------------

void cardboard(cairo_t* cr, double x, double y, double w, double h, std::uint32_t seed)
{
    // Leaves a closed, ragged outline as the current path for the caller to fill. The edges go
    // top, right, bottom, left in steps of a tenth, each point shifted by up to 3 pixels across
    // its edge. The same seed and size repeat the same shape, which levelSign relies on.
    Dice d(seed);
    cairo_move_to(cr, x, y + d.range(0, 5));
    for (double t = 0; t <= 1; t += 0.1) cairo_line_to(cr, x + t * w, y + d.range(-3, 3));
    for (double t = 0; t <= 1; t += 0.1) cairo_line_to(cr, x + w + d.range(-3, 3), y + t * h);
    for (double t = 1; t >= 0; t -= 0.1) cairo_line_to(cr, x + t * w, y + h + d.range(-3, 3));
    for (double t = 1; t >= 0; t -= 0.1) cairo_line_to(cr, x + d.range(-3, 3), y + t * h);
    cairo_close_path(cr);
}

// Paints one scene inside a rounded window. Sky and sea come first, then the level's motif, placed
// relative to the horizon and the middle of the window with fixed pixel sizes.
void signPicture(cairo_t* cr, int level, double x, double y, double w, double h)
{
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 12);
    // Lets the drawing below overshoot the window freely. The restore at the end lifts the clip
    // again.
    cairo_clip(cr);
    Rgb sky = hex(0x9ad8f8), sea = hex(0x2a88c8);
    if (level == 5) {
        sky = hex(0x1a2a5a);
        sea = hex(0x0a1030);
    }
    cairo_rectangle(cr, x, y, w, h);
    verticalFill(cr, y, y + h, sky, sea);
    // In the sign's 190 pixel tall window starting at y 26, the horizon falls at 26 + 117.8 =
    // 143.8.
    double horizon = y + h * 0.62;
    // Uses the full height h and so runs past the bottom, where the clip cuts it.
    cairo_rectangle(cr, x, horizon, w, h);
    verticalFill(cr, horizon, y + h, hex(0x3aa0d8), hex(0x0c3a78));
    if (level == 5)
        for (int k = 0; k < 8; ++k)
            glow(cr, x + 20 + k * 27, y + h * 0.75 + (k % 3) * 10, 10, hex(0x60f0ff), 0.6);
    double cx = x + w / 2;
    switch (level) {
        case 1: // harbour: factory with a chimney
            set(cr, hex(0x5a5f6a), 1);
            cairo_rectangle(cr, cx - 60, horizon - 50, 90, 50);
            // The chimney's foot at horizon - 45 reaches 5 pixels into the building, so no gap
            // shows between them.
            cairo_rectangle(cr, cx + 10, horizon - 95, 18, 50);
            cairo_fill(cr);
            set(cr, hex(0x8a909a), 1);
            // Four teeth, each 22 wide, form a saw-tooth roof from cx - 60 to cx + 28. Filling
            // closes the open triangles by itself.
            for (int k = 0; k < 4; ++k) {
                cairo_move_to(cr, cx - 60 + k * 22, horizon - 50);
                cairo_line_to(cr, cx - 49 + k * 22, horizon - 64);
                cairo_line_to(cr, cx - 38 + k * 22, horizon - 50);
            }
            cairo_fill(cr);
            // The first puff sits just above the chimney, and the next two drift 14 pixels right
            // and up each.
            for (int k = 0; k < 3; ++k)
                glow(cr, cx + 22 + k * 14, horizon - 105 - k * 14, 14, hex(0xdddddd), 0.8);
            break;
        case 2: // coral island: palm
            // With y pointing down, pi to 2 pi is the upper half of the circle, so this is a mound
            // whose top is 60 above the horizon.
            cairo_arc(cr, cx, horizon + 10, 70, pi, 2 * pi);
            set(cr, hex(0xf0d890), 1);
            cairo_fill(cr);
            cairo_set_line_width(cr, 8);
            set(cr, hex(0x8a5a2a), 1);
            // The trunk starts 20 pixels below the mound's top, which plants it on the sand.
            cairo_move_to(cr, cx, horizon - 40);
            cairo_curve_to(cr, cx + 5, horizon - 70, cx + 15, horizon - 90, cx + 10, horizon - 110);
            cairo_stroke(cr);
            set(cr, hex(0x2aa040), 1);
            for (int k = 0; k < 5; ++k) {
                // Five leaves fan out from the crown in 45 degree steps: left, upper left, up,
                // upper right and right.
                double a = pi + k * pi / 4;
                cairo_move_to(cr, cx + 10, horizon - 110);
                cairo_curve_to(cr, cx + 10 + std::cos(a) * 30, horizon - 130 + std::sin(a) * 20,
                               cx + 10 + std::cos(a) * 50, horizon - 110 + std::sin(a) * 10,
                               cx + 10 + std::cos(a) * 55, horizon - 95);
                // Returning 5 pixels below the crown gives each leaf some thickness where it joins
                // the trunk.
                cairo_line_to(cr, cx + 10, horizon - 105);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            break;
        case 3: // ruins: temple
            set(cr, hex(0xc8c0a8), 1);
            cairo_move_to(cr, cx - 70, horizon - 70);
            cairo_line_to(cr, cx, horizon - 100);
            cairo_line_to(cr, cx + 70, horizon - 70);
            cairo_close_path(cr);
            cairo_fill(cr);
            for (int k = 0; k < 5; ++k) {
                // Columns 12 wide at a spacing of 28 run from cx - 62 to cx + 62, symmetric under
                // the gable, with a 4 pixel gap between them and it.
                cairo_rectangle(cr, cx - 62 + k * 28, horizon - 66, 12, 66);
            }
            cairo_fill(cr);
            break;
        case 4: // wreck: a tilted hull with a mast
            cairo_save(cr);
            cairo_translate(cr, cx, horizon);
            // A negative angle turns anticlockwise on screen, about 14 degrees, lifting the right
            // end of the hull. Coordinates from here on are relative to the point where the
            // horizon crosses the middle.
            cairo_rotate(cr, -0.25);
            wreckedBoat(cr, {.hull = {{-80, -10}, {80, -30}, {60, 10}, {-60, 20}},
                             .wood = hex(0x6a3a1a),
                             .mastWidth = 5,
                             .mastFoot = {0, -20},
                             .mastTop = {10, -110}});
            set(cr, hex(0xe8e0d0), 0.9);
            // The torn sail is drawn inside the same rotation, so it leans with the mast beside
            // it.
            cairo_move_to(cr, 12, -100);
            cairo_line_to(cr, 50, -50);
            cairo_line_to(cr, 8, -40);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        default: // depths: an angler fish with its lure
            // The glow is centred on the point where the stalk ends, so the two have to move
            // together.
            glow(cr, cx + 40, horizon - 50, 30, hex(0xfff0a0), 0.9);
            cairo_set_line_width(cr, 2);
            set(cr, hex(0x3a4a7a), 1);
            cairo_move_to(cr, cx - 10, horizon - 10);
            cairo_curve_to(cr, cx, horizon - 70, cx + 30, horizon - 70, cx + 40, horizon - 50);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_translate(cr, cx - 20, horizon + 10);
            cairo_scale(cr, 1.3, 1);
            cairo_arc(cr, 0, 0, 35, 0, 2 * pi);
            // Cairo fixes path points as they are added, so the circle stays stretched to 45.5 by
            // 35 after the restore. The body filled next hides the root of the stalk.
            cairo_restore(cr);
            set(cr, hex(0x2a3060), 1);
            cairo_fill(cr);
            cairo_arc(cr, cx - 5, horizon, 6, 0, 2 * pi);
            set(cr, hex(0xfff0a0), 1);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void levelSign(cairo_t* cr, double w, double h, int level)
{
    // a tall post down to the foot at (170, 328)
    cairo_rectangle(cr, 160, 120, 20, 208);
    cairo_pattern_t* g = cairo_pattern_create_linear(160, 0, 180, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.28, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.72, 0.5, 0.26);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.24, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, 160, 322);
    cairo_line_to(cr, 170, 334);
    cairo_line_to(cr, 180, 322);
    cairo_close_path(cr);
    set(cr, hex(0x5a3a18), 1);
    cairo_fill(cr);
    // The board high on the post: the sign lands with its foot at y 310, so
    // frame row r shows at y r - 18, rocking lifts or drops its far corners
    // by up to 12 rows, and the results panel's ribbon starts at y 136. A
    // wide, low board from rows 31 to 147 stays between the two.
    const std::uint32_t seed = 100 + static_cast<std::uint32_t>(level);
    cairo_save(cr);
    cairo_translate(cr, 4, 4);
    cardboard(cr, 22, 34, 292, 110, seed);
    set(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    cardboard(cr, 22, 34, 292, 110, seed);
    verticalFill(cr, 34, 144, hex(0xdcb57c), hex(0xb08850));
    set(cr, hex(0x8a6030), 0.12);
    for (double x = 28; x < 310; x += 7) cairo_rectangle(cr, x, 38, 2, 102);
    cairo_fill(cr);
    // the picture at half its full size, kept in proportion
    cairo_save(cr);
    cairo_translate(cr, 42, 41);
    cairo_scale(cr, 0.5, 0.5);
    signPicture(cr, level, 0, 0, 196, 190);
    cairo_restore(cr);
    DisplayFont::use(cr);
    cairo_set_font_size(cr, 84);
    std::string n = std::to_string(level);
    cairo_text_extents_t e;
    cairo_text_extents(cr, n.c_str(), &e);
    double tx = 226 - e.width / 2 - e.x_bearing, ty = 89 - e.height / 2 - e.y_bearing;
    cairo_move_to(cr, tx, ty);
    cairo_text_path(cr, n.c_str());
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, hex(0x3a1a00), 1);
    cairo_stroke_preserve(cr);
    set(cr, hex(0xffd030), 1);
    cairo_fill(cr);
    for (auto [x, y] : {std::pair{30.0, 41.0}, std::pair{306.0, 41.0}, std::pair{30.0, 137.0},
                        std::pair{306.0, 137.0}, std::pair{170.0, 139.0}}) {
        cairo_arc(cr, x, y, 3, 0, 2 * pi);
        set(cr, hex(0x6a6a6a), 1);
        cairo_fill(cr);
    }
    (void)w;
    (void)h;
}

} // namespace

void addPanels(PictureBook& book)
{
    // Deep faces: the white labels stay readable at the three-quarter
    // opacity the buttons rest at.
    book.addFrames("button_normal.jpg", [](cairo_t* cr, int, int, double w, double h) {
        playButton(cr, w, h, hex(0x1c5a96), hex(0x062a52));
    });
    book.addFrames("button_fullscreen.jpg", [](cairo_t* cr, int, int, double w, double h) {
        playButton(cr, w, h, hex(0x17705e), hex(0x053a30));
    });
    book.addFrames("loading_bar.jpg", loadingBar);
    book.addFrames("loading_pip.jpg", loadingPip);
    book.addFrames("small_buttons.jpg", smallButton);
    book.addFrames("dive_computer.jpg", diveComputer);
    book.addFrames("dive_alarm.jpg", diveAlarm);
    book.addFrames("scoreboard.jpg", scoreboard);
    const char* signs[] = {"cardboard_industrial.jpg", "cardboard_coralisland.jpg",
                           "cardboard_ruins.jpg", "cardboard_wreck.jpg", "cardboard_depths.jpg"};
    for (int level = 1; level <= 5; ++level)
        book.addFrames(signs[level - 1], [level](cairo_t* cr, int, int, double w, double h) {
            levelSign(cr, w, h, level);
        });
}

} // namespace brinzel::content
