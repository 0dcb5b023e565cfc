/*
 * Builds one language's text document as a single XML string. localisedDocument picks a table of
 * id and text pairs through table(), writes the listed texts in the order of textIds, then
 * whichever plural forms the table holds, and finally checks that no plural form belongs to an id
 * outside countingIds. Each text passes through xmlEscape on its way out, while the {0}
 * placeholders stay in place for the reader of the document to fill. An unknown language, a
 * missing text or a stray plural form throws, so a caller gets a complete document or none.
 */
#include "Texts.h"

#include "ContentTable.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace brinzel::content
{

namespace
{

using Table = std::map<std::string_view, std::string_view>;

// Keys and texts are views of string literals, which live as long as the program, so nothing here
// can dangle. A key given twice would keep one entry and drop the other without any error. Long
// texts are joined from adjacent literals, so each piece but the last has to end in its own space
// or two words run together. English has a "#one" form beside the general one: "1 second", "5
// seconds".
const Table english{
    {"sound_on", "Turn sound on"},
    {"sound_off", "Turn sound off"},
    {"quit_game", "Quit"},
    {"sure_quit_game", "Really quit?"},
    {"download_prepare", "Preparing the dive..."},
    {"downloading", "Loading... {0}%"},
    {"download_ready", "Ready to dive!"},
    {"play_normal", "Play"},
    {"play_fullscreen", "Play full screen"},
    {"instructions_title", "How to play"},
    {"instructions_1",
     "A moray eel is winding its way down towards your submarine. Steer with the mouse "
     "and click to fire torpedoes. Hit a segment to break it; when equal colours meet "
     "they burst in a chain. Stop every eel before it reaches you!"},
    {"instructions_1_time", "Page 2 in {0} seconds - or click now."},
    {"instructions_1_time#one", "Page 2 in {0} second - or click now."},
    {"instructions_2",
     "Shoot bubbles to free what is hidden inside. Collect seashells for points and "
     "power-ups for new weapons: fire them with the right mouse button. Watch out for "
     "depth charges and vortices!"},
    {"btn_play", "Dive!"},
    {"seashell", "Seashell: bonus points"},
    {"depthcharge", "Depth charge: keep clear"},
    {"vortex", "Vortex: pulls you in"},
    {"extra_time", "Slowdown: the eels crawl"},
    {"heavy_shot", "Heavy torpedo: breaks through"},
    {"shark_shot", "Shark shot: hunts segments"},
    {"spike_shot", "Spike shot: bursts apart"},
    {"time_up", "Time up!"},
    {"good_powerup", "Good finds"},
    {"bad_powerup", "Dangers"},
    {"level_complete", "Level {0} complete"},
    {"game_complete", "All {0} levels done!"},
    {"game_complete#one", "{0} level done!"},
    {"game_over", "Game over in level {0}"},
    {"game_over_start", "Ended before the first dive"},
    {"current_score", "Score"},
    {"best_chain", "Best chain"},
    {"defense_bonus", "Defense bonus"},
    {"end_level_countdown", "The results close in {0}"},
    {"next_level_countdown", "Next dive in {0}"},
};

// The umlauts and the ß sit in the literals as raw bytes and are copied unchanged into the
// document, whose header declares UTF-8. This source therefore has to be saved and compiled as
// UTF-8.
const Table german{
    {"sound_on", "Ton einschalten"},
    {"sound_off", "Ton ausschalten"},
    {"quit_game", "Beenden"},
    {"sure_quit_game", "Wirklich beenden?"},
    {"download_prepare", "Tauchgang wird vorbereitet..."},
    {"downloading", "Lädt... {0}%"},
    {"download_ready", "Bereit zum Tauchen!"},
    {"play_normal", "Spielen"},
    {"play_fullscreen", "Vollbild"},
    {"instructions_title", "So wird gespielt"},
    {"instructions_1",
     "Eine Muräne schlängelt sich hinab zu deinem U-Boot. Steuere mit der Maus und "
     "klicke, um Torpedos abzufeuern. Triff ein Glied, um es zu sprengen; treffen "
     "gleiche Farben aufeinander, platzen sie als Kette. Halte jede Muräne auf!"},
    {"instructions_1_time", "Seite 2 in {0} Sekunden oder per Klick."},
    {"instructions_1_time#one", "Seite 2 in {0} Sekunde oder per Klick."},
    {"instructions_2",
     "Schieß auf Blasen, um zu befreien, was darin steckt. Sammle Muscheln für Punkte "
     "und Extras für neue Waffen: Feuere sie mit der rechten Maustaste ab. Hüte dich "
     "vor Wasserbomben und Strudeln!"},
    {"btn_play", "Abtauchen!"},
    {"seashell", "Muschel: Bonuspunkte"},
    {"depthcharge", "Wasserbombe: Abstand halten"},
    {"vortex", "Strudel: zieht dich an"},
    {"extra_time", "Zeitlupe: Muränen kriechen"},
    {"heavy_shot", "Schwerer Torpedo: bricht durch"},
    {"shark_shot", "Haischuss: jagt Glieder"},
    {"spike_shot", "Stachelschuss: zerplatzt"},
    {"time_up", "Zeit um!"},
    {"good_powerup", "Gute Funde"},
    {"bad_powerup", "Gefahren"},
    {"level_complete", "Level {0} geschafft"},
    {"game_complete", "Alle {0} Level geschafft!"},
    {"game_complete#one", "{0} Level geschafft!"},
    {"game_over", "Spiel vorbei in Level {0}"},
    {"game_over_start", "Vor dem ersten Tauchgang beendet"},
    {"current_score", "Punkte"},
    {"best_chain", "Beste Kette"},
    {"defense_bonus", "Abwehrbonus"},
    {"end_level_countdown", "Ergebnis schließt in {0}"},
    {"next_level_countdown", "Tauchgang in {0}"},
};

// French carries a "#many" form besides "#one", because round millions take "de" before the noun:
// "5 secondes", but "1 000 000 de secondes". The apostrophes, as in "d'un clic", are written
// plainly here and escaped later.
const Table french{
    {"sound_on", "Activer le son"},
    {"sound_off", "Couper le son"},
    {"quit_game", "Quitter"},
    {"sure_quit_game", "Vraiment quitter ?"},
    {"download_prepare", "Préparation de la plongée..."},
    {"downloading", "Chargement... {0} %"},
    {"download_ready", "Prêt à plonger !"},
    {"play_normal", "Jouer"},
    {"play_fullscreen", "Plein écran"},
    {"instructions_title", "Comment jouer"},
    {"instructions_1",
     "Une murène descend en serpentant vers ton sous-marin. Dirige-le avec la souris et "
     "clique pour tirer des torpilles. Touche un anneau pour le briser ; quand deux "
     "couleurs identiques se rejoignent, elles éclatent en chaîne. Arrête chaque murène !"},
    {"instructions_1_time", "Page 2 dans {0} secondes ou d'un clic."},
    {"instructions_1_time#one", "Page 2 dans {0} seconde ou d'un clic."},
    {"instructions_1_time#many", "Page 2 dans {0} de secondes ou d'un clic."},
    {"instructions_2",
     "Tire sur les bulles pour libérer ce qu'elles cachent. Ramasse les coquillages pour "
     "les points et les bonus pour de nouvelles armes : tire-les avec le bouton droit. "
     "Attention aux grenades sous-marines et aux tourbillons !"},
    {"btn_play", "Plonger !"},
    {"seashell", "Coquillage : points bonus"},
    {"depthcharge", "Grenade : reste à l'écart"},
    {"vortex", "Tourbillon : il t'attire"},
    {"extra_time", "Ralenti : les murènes traînent"},
    {"heavy_shot", "Torpille lourde : transperce"},
    {"shark_shot", "Tir requin : chasse les anneaux"},
    {"spike_shot", "Tir épineux : éclate"},
    {"time_up", "Temps écoulé !"},
    {"good_powerup", "Bonnes trouvailles"},
    {"bad_powerup", "Dangers"},
    {"level_complete", "Niveau {0} terminé"},
    {"game_complete", "Les {0} niveaux sont finis !"},
    {"game_complete#one", "{0} niveau fini !"},
    {"game_complete#many", "Les {0} de niveaux sont finis !"},
    {"game_over", "Partie finie au niveau {0}"},
    {"game_over_start", "Finie avant la première plongée"},
    {"current_score", "Score"},
    {"best_chain", "Meilleure chaîne"},
    {"defense_bonus", "Bonus de défense"},
    {"end_level_countdown", "Fermeture dans {0}"},
    {"next_level_countdown", "Plongée dans {0}"},
};

// Spanish needs the same three forms as French, again with "de" after round millions: "1 segundo",
// "5 segundos", "1 000 000 de segundos". The opening ¡ and ¿ are multi-byte characters and need no
// escaping.
const Table spanish{
    {"sound_on", "Poner sonido"},
    {"sound_off", "Quitar sonido"},
    {"quit_game", "Salir"},
    {"sure_quit_game", "¿Seguro que sales?"},
    {"download_prepare", "Preparando la inmersión..."},
    {"downloading", "Cargando... {0}%"},
    {"download_ready", "¡Listo para bucear!"},
    {"play_normal", "Jugar"},
    {"play_fullscreen", "Pantalla completa"},
    {"instructions_title", "Cómo se juega"},
    {"instructions_1",
     "Una morena baja serpenteando hacia tu submarino. Muévelo con el ratón y haz clic "
     "para lanzar torpedos. Acierta a un segmento para romperlo; cuando se juntan "
     "colores iguales, estallan en cadena. ¡Detén a todas las morenas!"},
    {"instructions_1_time", "Página 2 en {0} segundos o con un clic."},
    {"instructions_1_time#one", "Página 2 en {0} segundo o con un clic."},
    {"instructions_1_time#many", "Página 2 en {0} de segundos o con un clic."},
    {"instructions_2",
     "Dispara a las burbujas para liberar lo que esconden. Recoge conchas para sumar "
     "puntos y extras para tener armas nuevas: dispáralas con el botón derecho. "
     "¡Cuidado con las cargas de profundidad y los remolinos!"},
    {"btn_play", "¡A bucear!"},
    {"seashell", "Concha: puntos extra"},
    {"depthcharge", "Carga: mantente lejos"},
    {"vortex", "Remolino: te atrae"},
    {"extra_time", "Cámara lenta: las morenas reptan"},
    {"heavy_shot", "Torpedo pesado: lo atraviesa todo"},
    {"shark_shot", "Tiro tiburón: caza segmentos"},
    {"spike_shot", "Tiro de púas: revienta"},
    {"time_up", "¡Se acabó!"},
    {"good_powerup", "Buenos hallazgos"},
    {"bad_powerup", "Peligros"},
    {"level_complete", "Nivel {0} superado"},
    {"game_complete", "¡Los {0} niveles superados!"},
    {"game_complete#one", "¡{0} nivel superado!"},
    {"game_complete#many", "¡Los {0} de niveles superados!"},
    {"game_over", "Fin del juego en el nivel {0}"},
    {"game_over_start", "Fin antes de la primera inmersión"},
    {"current_score", "Puntos"},
    {"best_chain", "Mejor cadena"},
    {"defense_bonus", "Bonus de defensa"},
    {"end_level_countdown", "Se cierra en {0}"},
    {"next_level_countdown", "Inmersión en {0}"},
};

// Swedish manages with the general form and "#one": "1 sekund", "5 sekunder". Having no "#few" or
// "#many" here is no error, since those lookups simply find nothing and write nothing.
const Table swedish{
    {"sound_on", "Slå på ljudet"},
    {"sound_off", "Stäng av ljudet"},
    {"quit_game", "Avsluta"},
    {"sure_quit_game", "Vill du avsluta?"},
    {"download_prepare", "Förbereder dykningen..."},
    {"downloading", "Laddar... {0} %"},
    {"download_ready", "Redo att dyka!"},
    {"play_normal", "Spela"},
    {"play_fullscreen", "Helskärm"},
    {"instructions_title", "Så spelar du"},
    {"instructions_1",
     "En muräna ringlar sig ner mot din ubåt. Styr med musen och klicka för att skjuta "
     "torpeder. Träffa en del för att spränga den; när lika färger möts brister de i "
     "en kedja. Stoppa varje muräna innan den når dig!"},
    {"instructions_1_time", "Sida 2 om {0} sekunder - eller klicka."},
    {"instructions_1_time#one", "Sida 2 om {0} sekund - eller klicka."},
    {"instructions_2",
     "Skjut på bubblorna för att frigöra det som gömmer sig i dem. Samla snäckor för "
     "poäng och extravapen som du avfyrar med höger musknapp. Akta dig för "
     "sjunkbomber och virvlar!"},
    {"btn_play", "Dyk!"},
    {"seashell", "Snäcka: bonuspoäng"},
    {"depthcharge", "Sjunkbomb: håll avstånd"},
    {"vortex", "Virvel: drar in dig"},
    {"extra_time", "Slowmotion: murenor kryper"},
    {"heavy_shot", "Tung torped: slår igenom"},
    {"shark_shot", "Hajskott: jagar delar"},
    {"spike_shot", "Taggskott: sprängs isär"},
    {"time_up", "Tiden är ute!"},
    {"good_powerup", "Bra fynd"},
    {"bad_powerup", "Faror"},
    {"level_complete", "Nivå {0} klar"},
    {"game_complete", "Alla {0} nivåer klara!"},
    {"game_complete#one", "{0} nivå klar!"},
    {"game_over", "Slut på nivå {0}"},
    {"game_over_start", "Slut före första dyket"},
    {"current_score", "Poäng"},
    {"best_chain", "Bästa kedja"},
    {"defense_bonus", "Försvarsbonus"},
    {"end_level_countdown", "Stängs om {0}"},
    {"next_level_countdown", "Nästa dyk om {0}"},
};

// Polish is the one table with all three plural forms, as the noun changes with the number: "1
// sekundę", "3 sekundy", "5 sekund". The general form repeats the wording of "#many", so a change
// to one of the two belongs in the other as well. The ids in front of the # must match the general
// entry exactly, or the final check in localisedDocument throws.
const Table polish{
    {"sound_on", "Włącz dźwięk"},
    {"sound_off", "Wyłącz dźwięk"},
    {"quit_game", "Zakończ"},
    {"sure_quit_game", "Na pewno wyjść?"},
    {"download_prepare", "Przygotowanie nurkowania..."},
    {"downloading", "Ładowanie... {0}%"},
    {"download_ready", "Gotowy do nurkowania!"},
    {"play_normal", "Graj"},
    {"play_fullscreen", "Pełny ekran"},
    {"instructions_title", "Jak grać"},
    {"instructions_1",
     "Murena wije się w dół w stronę twojej łodzi podwodnej. Steruj myszą i klikaj, "
     "aby strzelać torpedami. Traf człon, aby go rozbić; gdy spotkają się te same "
     "kolory, pękają łańcuchem. Zatrzymaj każdą murenę!"},
    {"instructions_1_time", "Strona 2 za {0} sekund lub kliknij."},
    {"instructions_1_time#one", "Strona 2 za {0} sekundę lub kliknij."},
    {"instructions_1_time#few", "Strona 2 za {0} sekundy lub kliknij."},
    {"instructions_1_time#many", "Strona 2 za {0} sekund lub kliknij."},
    {"instructions_2",
     "Strzelaj w bańki, aby uwolnić to, co kryją. Zbieraj muszle dla punktów i premie "
     "dla nowej broni: odpalaj je prawym przyciskiem myszy. Uważaj na bomby "
     "głębinowe i wiry!"},
    {"btn_play", "Nurkuj!"},
    {"seashell", "Muszla: punkty premii"},
    {"depthcharge", "Bomba: trzymaj się z dala"},
    {"vortex", "Wir: wciąga cię"},
    {"extra_time", "Spowolnienie: mureny pełzną"},
    {"heavy_shot", "Ciężka torpeda: przebija"},
    {"shark_shot", "Strzał rekina: poluje"},
    {"spike_shot", "Strzał kolców: rozpryskuje się"},
    {"time_up", "Koniec czasu!"},
    {"good_powerup", "Dobre znaleziska"},
    {"bad_powerup", "Zagrożenia"},
    {"level_complete", "Poziom {0} ukończony"},
    {"game_complete", "Wszystkie {0} poziomów!"},
    {"game_complete#one", "Ukończono {0} poziom!"},
    {"game_complete#few", "Wszystkie {0} poziomy!"},
    {"game_complete#many", "Wszystkie {0} poziomów!"},
    {"game_over", "Koniec gry na poziomie {0}"},
    {"game_over_start", "Gra zakończona przed startem"},
    {"current_score", "Wynik"},
    {"best_chain", "Najlepszy łańcuch"},
    {"defense_bonus", "Premia obrony"},
    {"end_level_countdown", "Zamknięcie za {0}"},
    {"next_level_countdown", "Dalej za {0}"},
};

// Returns a reference to one of the tables above, which last as long as the program, so callers
// may keep it. The code must match exactly: "de" is found, while "DE" or "de-AT" throws.
const Table& table(std::string_view language)
{
    // Built on the first call and kept for later ones. It holds pointers, so the tables are not
    // copied. A new language needs its table above and its code here.
    static const std::map<std::string_view, const Table*> all{
        {"en", &english}, {"de", &german},  {"fr", &french},
        {"es", &spanish}, {"sv", &swedish}, {"pl", &polish},
    };
    auto it = all.find(language);
    // The view is turned into a std::string first because a literal and a string_view cannot be
    // joined with +.
    if (it == all.end()) throw std::runtime_error("no texts for language " + std::string(language));
    return *it->second;
}

} // namespace

// Works byte by byte, which is sound for UTF-8: each byte of a multi-byte character is 0x80 or
// higher and so never equals one of the five ASCII characters replaced here. Empty input gives an
// empty string. Text that is already escaped would be escaped a second time, so pass it in raw.
std::string xmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            // The ampersand can be replaced in the same pass as the others because the loop reads
            // the input and writes elsewhere; the ampersands of the inserted entities are never
            // looked at again.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The language is looked up before anything is written. Later failures throw while the document is
// still a local string, so a half-built one never reaches the caller.
std::string localisedDocument(std::string_view language)
{
    const Table& texts = table(language);
    // The game reads "gamedata" as the document's top-level element.
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The code goes into the attribute without xmlEscape; table() has already rejected anything
    // but its six two-letter codes, none of which has a character that needs escaping.
    doc += "<gamedata randomseed=\"0\" sfx=\"1\" lang=\"" + std::string(language) + "\">\n";
    // Escapes the text but not the id, so ids must stay free of quotes, ampersands and angle
    // brackets. The # of a plural form needs no escape inside an attribute.
    auto add = [&](std::string_view id, std::string_view text) {
        doc += "  <text id=\"" + std::string(id) + "\">" + xmlEscape(text) + "</text>\n";
    };
    // Walking textIds rather than the map fixes the order of the document and makes each listed id
    // compulsory in every language. A new key in a table reaches the output once textIds names it
    // too.
    for (const char* id : textIds) {
        auto it = texts.find(id);
        // The message names both the id and the language, since the same id may be present in the
        // other tables.
        if (it == texts.end())
            throw std::runtime_error("missing text " + std::string(id) + " for " +
                                     std::string(language));
        add(id, it->second);
    }
    // The plural forms of a counting text follow the general form as
    // "id#one", "id#few", "id#many"; which of them a language has is the
    // translator's call, the game falls back to the general form.
    for (const char* id : countingIds)
        for (const char* form : {"#one", "#few", "#many"}) {
            // For "game_complete" this tries "game_complete#one", "game_complete#few" and
            // "game_complete#many" in turn. English finds the first, French the first and last,
            // Polish all three. The joined string is a temporary that dies at the end of this
            // statement, which is harmless because find() merely compares with it.
            auto it = texts.find(std::string(id) + form);
            // The id is taken from the table entry, whose view points at a literal, and not from
            // the joined string, which is gone by now.
            if (it != texts.end()) add(it->first, it->second);
        }
    // Catches plural forms that the loop above would never ask for and that would otherwise vanish
    // unnoticed. The part before the # must be one of countingIds: "instructions_1_time#one" is
    // cut to "instructions_1_time" and looked up there. Entries without a # are passed over.
    for (const auto& entry : texts) {
        const std::string_view id = entry.first;
        // The comparison inside is between a string_view and a C string, so it goes by content and
        // not by address.
        if (id.find('#') != std::string_view::npos &&
            std::none_of(countingIds.begin(), countingIds.end(),
                         [&](const char* c) { return id.substr(0, id.find('#')) == c; }))
            throw std::runtime_error("plural form of a text that counts nothing: " +
                                     std::string(id));
    }
    doc += "</gamedata>\n";
    return doc;
}

} // namespace brinzel::content
