/*
 * Parses the XML text and fills the settings from its top-level gamedata element; empty text,
 * malformed XML or no such element gives the defaults.
 */
#include "shell/GameData.h"

#include <tinyxml2.h>

namespace kestrune {

GameData GameData::read(const std::string& xml) {
  GameData data;
  tinyxml2::XMLDocument document;
  if (xml.empty() || document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return data;
  const tinyxml2::XMLElement* element = document.FirstChildElement("gamedata");
  if (element == nullptr) return data;
  element->QueryIntAttribute("randomseed", &data.seed);
  int sfx = 1;
  if (element->QueryIntAttribute("sfx", &sfx) != tinyxml2::XML_SUCCESS) sfx = 1;
  // A missing or unreadable sfx counts as 1; any other readable number, such as 0 or 2, turns
  // sound off.
  data.soundOn = sfx == 1;
  int full = 0;
  data.fullScreen = element->QueryIntAttribute("fullscreen", &full) == tinyxml2::XML_SUCCESS && full == 1;
  int patterns = 0;
  data.patterns = element->QueryIntAttribute("patterns", &patterns) == tinyxml2::XML_SUCCESS && patterns == 1;
  int maxFps = 0;
  // A negative value leaves the default of 60.
  if (element->QueryIntAttribute("maxfps", &maxFps) == tinyxml2::XML_SUCCESS && maxFps >= 0) data.maxFps = maxFps;
  return data;
}

}  // namespace kestrune
