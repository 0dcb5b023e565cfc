#include "host/LaunchDocument.h"

#include <stdexcept>

#include <tinyxml2.h>

#include "replay/EventLogFormat.h"

namespace brinzel::host {

std::string applyGameData(const std::string& xml, std::optional<int> seed, std::optional<int> sfx,
                          std::optional<bool> fullScreen, std::optional<bool> patterns, std::optional<int> maxFps) {
  if (!seed && !sfx && !fullScreen && !patterns && !maxFps) return xml;
  tinyxml2::XMLDocument document;
  if (!xml.empty() && document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
    throw std::runtime_error(std::string("the game's XML document is not well-formed: ") + document.ErrorStr());
  }
  // The game looks for a top-level "gamedata" element.
  tinyxml2::XMLElement* gamedata = document.FirstChildElement("gamedata");
  if (gamedata == nullptr) {
    if (document.FirstChildElement() != nullptr) {
      throw std::runtime_error("the game's XML document has no top-level gamedata element");
    }
    gamedata = document.NewElement("gamedata");
    document.InsertEndChild(gamedata);
  }
  if (seed) gamedata->SetAttribute("randomseed", *seed);
  if (sfx) gamedata->SetAttribute("sfx", *sfx);
  if (fullScreen) gamedata->SetAttribute("fullscreen", *fullScreen ? 1 : 0);
  if (patterns) gamedata->SetAttribute("patterns", *patterns ? 1 : 0);
  if (maxFps) gamedata->SetAttribute("maxfps", *maxFps);
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  // The parser accepts some documents it cannot print back as well-formed
  // XML (text after the root element): the game would then read none of
  // what we wrote, so say so rather than start it without the choices.
  const std::string written = printer.CStr();
  tinyxml2::XMLDocument check;
  if (check.Parse(written.c_str(), written.size()) != tinyxml2::XML_SUCCESS)
    throw std::runtime_error("the game's XML document cannot be rewritten with the seed and sound choice: " +
                             std::string(check.ErrorStr()));
  return written;
}

std::string gameDataLine(const std::string& xml) {
  int seed = 0;
  int sfx = 1;
  tinyxml2::XMLDocument document;
  if (!xml.empty() && document.Parse(xml.c_str(), xml.size()) == tinyxml2::XML_SUCCESS) {
    if (const tinyxml2::XMLElement* gamedata = document.FirstChildElement("gamedata")) {
      gamedata->QueryIntAttribute("randomseed", &seed);
      if (gamedata->QueryIntAttribute("sfx", &sfx) != tinyxml2::XML_SUCCESS) sfx = 1;
    }
  }
  return std::string(eventlog::gameDataPrefix) + eventlog::seedField + std::to_string(seed) + " " +
         eventlog::soundField + std::to_string(sfx);
}

}  // namespace brinzel::host
