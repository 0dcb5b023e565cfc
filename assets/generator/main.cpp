// Draws, synthesises and packs the game's content into the site folder.
//   brinzel_content --site DIR --sheets DIR --type1 FONT.pfb --led FONT.ttf --display FONT.ttf

#include "ContactSheet.h"
#include "ContentTable.h"
#include "DisplayFont.h"
#include "EelPreview.h"
#include "FontCheck.h"
#include "OggEncoder.h"
#include "PackWriter.h"
#include "Paint.h"
#include "PictureBook.h"
#include "PictureWriter.h"
#include "Sounds.h"
#include "SwayPreview.h"
#include "Texts.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace brinzel::content;
namespace fs = std::filesystem;

namespace
{

// Turns the content tables into the game's data files in one run. Two string-keyed options
// structures aside, everything passes through main: pictures and sounds are made in parallel into
// slots indexed like their tables, then two packs are filled from those slots on one thread and
// written to the site folder. Localised texts and the icon follow, and then the sheets and
// previews, which point back at the same drawn images. Any exception ends up in main's handler,
// which turns it into one error line and exit code 1.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, since opening an output stream does not. A failed open
// leaves the stream in a failed state, so the test after the write reports that case too. An
// existing file is replaced.
void writeFile(const fs::path& path, const Bytes& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Runs jobs on all cores; the first failure is rethrown.
void parallel(size_t count, const std::function<void(size_t)>& job)
{
    // Workers draw indices from this shared counter, so each index runs once and long jobs do not
    // hold up a fixed share of the others.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    // hardware_concurrency may return 0 when the count is unknown; at least one worker must exist
    // or no job would run.
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < count;) {
                // An exception leaving a thread function would terminate the program, so it is
                // caught here. The worker then carries on, and the remaining jobs still run before
                // the rethrow.
                try {
                    job(i);
                } catch (...) {
                    std::lock_guard guard(lock);
                    if (!failure) failure = std::current_exception();
                }
            }
        });
    // The threads use this function's locals by reference, so all must be joined before it returns
    // or throws.
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

// Results for one picture. The alpha bytes stay empty unless the table entry asks for them.
struct Drawn {
    Image image;
    Bytes jpeg;
    Bytes alpha;
};

struct Options {
    std::string site, sheets, type1, led, display;
};

// Reads the arguments as key and value pairs. A repeated key keeps its last value, and an empty
// value counts as missing.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--site") o.site = argv[i + 1];
        else if (k == "--sheets") o.sheets = argv[i + 1];
        else if (k == "--type1") o.type1 = argv[i + 1];
        else if (k == "--led") o.led = argv[i + 1];
        else if (k == "--display") o.display = argv[i + 1];
        else throw std::runtime_error("unknown option " + k);
    }
    if (o.site.empty() || o.sheets.empty() || o.type1.empty() || o.led.empty() || o.display.empty())
        throw std::runtime_error(
            "usage: brinzel_content --site DIR --sheets DIR --type1 FONT --led FONT --display "
            "FONT");
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        Options opt = parse(argc, argv);
        // Loaded once here, before the drawing threads start.
        DisplayFont::load(opt.display);

        PictureBook book;
        addBackdrops(book);
        addSprites(book);
        addVessels(book);
        addEel(book);
        addPanels(book);
        addSeaMap(book);
        addFinale(book);
        // Looks up every maker without calling it, so a lookup that throws ends the run before any
        // drawing is done.
        for (const auto& e : pictures) book.maker(e);

        std::vector<Drawn> drawn(pictures.size());
        // This local hides the sound table of the same name, which is why the table is written
        // with its full namespace below.
        std::vector<Bytes> sounds(brinzel::content::sounds.size());
        const size_t jobs = pictures.size() + sounds.size();
        // One index range covers both tables: with 40 pictures, index 39 is the last picture and
        // index 42 is sound 2. Each job writes only its own slot, so the slots need no lock.
        parallel(jobs, [&](size_t i) {
            if (i < pictures.size()) {
                const PictureEntry& e = pictures[i];
                Drawn& d = drawn[i];
                d.image = book.maker(e)();
                d.jpeg = encodeJpeg(d.image, e.kind == Kind::Full ? 88 : 92);
                if (e.alpha) d.alpha = encodeAlphaPng(d.image);
            } else {
                const SoundEntry& s = brinzel::content::sounds[i - pictures.size()];
                // The file name prefix alone decides between the two encoder settings.
                bool music = s.file.starts_with("brinzel_");
                sounds[i - pictures.size()] =
                    encodeOgg(synthesise(s.file), soundRate, music ? 0.25f : 0.35f);
            }
        });

        Bytes type1 = readFile(opt.type1);
        Bytes led = readFile(opt.led);
        requireGameCharacters(type1, opt.type1);
        requireClockCharacters(led, opt.led);

        PackWriter title, game;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PictureEntry& e = pictures[i];
            // A picture that belongs to both packs is added to each, from the same encoded bytes.
            for (auto [pack, writer] :
                 {std::pair{Pack::Title, &title}, std::pair{Pack::Game, &game}}) {
                if (!inPack(e.pack, pack)) continue;
                writer->add(std::string(e.name), drawn[i].jpeg);
                // Tests the same flag as the drawing job, so an empty alpha entry is never packed.
                if (e.alpha) writer->add(alphaName(e.name), drawn[i].alpha);
            }
        }
        for (const auto& f : fonts) {
            // The test is case-sensitive: names ending in capital .PFB get the Type 1 bytes, and
            // all others get the LED font.
            const Bytes& data = f.name.ends_with(".PFB") ? type1 : led;
            if (inPack(f.pack, Pack::Title)) title.add(std::string(f.name), data);
            if (inPack(f.pack, Pack::Game)) game.add(std::string(f.name), data);
        }
        for (size_t i = 0; i < sounds.size(); ++i)
            game.add("sound/" + std::string(brinzel::content::sounds[i].file), sounds[i]);

        fs::path site(opt.site);
        fs::create_directories(site / "games/brinzel");
        title.write((site / titlePack).string());
        game.write((site / gamePack).string());
        // Measured from the files on disk, so both packs must be written first. A total equal to
        // the budget already fails, and the packs then remain in place.
        auto total = fs::file_size(site / titlePack) + fs::file_size(site / gamePack);
        if (total >= static_cast<std::uintmax_t>(packBudget))
            throw std::runtime_error("the packs together exceed 20 MB: " + std::to_string(total));

        for (const char* lang : languages) {
            std::string doc = localisedDocument(lang);
            writeFile(site / "xml" / ("brinzel_" + std::string(lang) + ".xml"),
                      Bytes(doc.begin(), doc.end()));
        }
        writeFile(site / "icon/brinzel.png", encodeRgbaPng(drawIcon()));

        fs::create_directories(opt.sheets);
        // Entries hold pointers to images, so drawn must not be resized, and the eel image must
        // stay alive, until the sheets are written.
        std::vector<Shown> shown;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PictureEntry& e = pictures[i];
            shown.push_back(
                {std::string(e.name), &drawn[i].image, e.frameWidth, e.frameHeight, e.frames});
        }
        // Returns a reference into drawn, which lets callers keep its address. The first table
        // entry with the name wins.
        auto find = [&](std::string_view name) -> const Image& {
            for (size_t i = 0; i < pictures.size(); ++i)
                if (pictures[i].name == name) return drawn[i].image;
            throw std::runtime_error("no picture " + std::string(name));
        };
        const EelTextures eelTextures{
            &find("moray_tex_head.jpg"),           &find("moray_tex_head_overlay.jpg"),
            &find("moray_tex_headtail.jpg"),       &find("moray_tex_middle.jpg"),
            &find("moray_tex_middle_overlay.jpg"), &find("moray_tex_tail.jpg"),
            &find("moray_tex_tail_overlay.jpg")};
        Image eel = eelPreview(eelTextures);
        shown.push_back({"eel as drawn (preview)", &eel, eel.width(), eel.height(), 1});
        writeContactSheets(shown, opt.sheets);
        writeFile(fs::path(opt.sheets) / "full" / "eel_preview.png", encodeRgbaPng(eel));
        // each level's scene under its sway layers, in level order
        const char* levelBackdrops[] = {"background_05", "background_01", "background_03",
                                        "background_02", "background_04"};
        std::vector<Image> plain(5), swayed(5);
        for (size_t i = 0; i < 5; ++i) {
            std::string stem = levelBackdrops[i];
            SceneArt art{&find(stem + ".jpg"), &find(stem + "_sway.jpg"), &find("submarine.jpg"),
                         eelTextures};
            plain[i] = scene(art, false);
            swayed[i] = scene(art, true);
        }
        // Two files per level: job 7 gives i = 3 and an odd remainder, so it writes
        // level_4_scene_without_sway.png.
        parallel(10, [&](size_t j) {
            size_t i = j / 2;
            bool withSway = j % 2 == 0;
            std::string file = "level_" + std::to_string(i + 1) +
                               (withSway ? "_scene.png" : "_scene_without_sway.png");
            writeFile(fs::path(opt.sheets) / "full" / file,
                      encodeRgbaPng(withSway ? swayed[i] : plain[i]));
        });
        writeFile(fs::path(opt.sheets) / "sway_preview.png",
                  encodeRgbaPng(swayPreview(plain, swayed)));
        // the full pictures also at their own size, to judge them closely
        parallel(pictures.size(), [&](size_t i) {
            if (pictures[i].kind == Kind::Full) {
                std::string stem(pictures[i].name.substr(0, pictures[i].name.rfind('.')));
                // Keeps a title picture from landing on the same file as another picture with the
                // same stem.
                if (pictures[i].pack == Pack::Title) stem += "_title";
                writeFile(fs::path(opt.sheets) / "full" / (stem + ".png"),
                          encodeRgbaPng(drawn[i].image));
            }
        });

        std::printf("content: %zu pictures, %zu sounds, packs %ju bytes\n", pictures.size(),
                    sounds.size(), static_cast<std::uintmax_t>(total));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brinzel_content: %s\n", e.what());
        return 1;
    }
}
