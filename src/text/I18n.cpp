#include "text/I18n.h"

#include <tinyxml2.h>

#include <memory>

#include "text/PluralRules.h"
#include "system/BstrConversions.h"
#include "common/KestruneException.h"

namespace kestrune {

namespace {
std::unique_ptr<I18n> current;
}

void I18n::initialise(platform::BSTR document) { initialise(bstrToString(document)); }

void I18n::initialise(const std::string& utf8Document) {
  if (current) throw KestruneException("I18n", 147, "i18n already initialized");
  current = std::make_unique<I18n>(utf8Document);
}

I18n& I18n::instance() {
  if (!current) throw KestruneException("I18n", 15, "i18n not properly initialized");
  return *current;
}

void I18n::destroy() {
  if (!current) throw KestruneException("I18n", 28, "i18n not properly initialized");
  current.reset();
}

I18n::I18n(const std::string& utf8Document) {
  // A broken document gives an empty table: missing texts show as their ids.
  tinyxml2::XMLDocument document;
  if (utf8Document.empty() || document.Parse(utf8Document.c_str(), utf8Document.size()) != tinyxml2::XML_SUCCESS)
    return;
  const tinyxml2::XMLElement* gamedata = document.FirstChildElement("gamedata");
  if (gamedata == nullptr) return;
  if (const char* lang = gamedata->Attribute("lang")) language = lang;
  for (const tinyxml2::XMLElement* text = gamedata->FirstChildElement("text"); text != nullptr;
       text = text->NextSiblingElement("text")) {
    const char* id = text->Attribute("id");
    if (id == nullptr || *id == '\0') continue;
    const char* content = text->GetText();
    texts.emplace(id, content != nullptr ? content : "");  // the first of equal ids stays
  }
}

std::string I18n::lookup(const std::string& id) const {
  auto found = texts.find(id);
  return found != texts.end() ? found->second : "{" + id + "}";
}

std::string I18n::format(const std::string& id, const std::vector<std::string>& arguments) const {
  auto found = texts.find(id);
  if (found == texts.end()) return "[" + id + "]";
  std::string text = found->second;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    // A char, not "{": g++ 12 at -O3 reports a false -Wrestrict on "{" + std::string&&.
    const std::string placeholder = '{' + std::to_string(n) + '}';
    // Resuming two characters past the start of the insertion is the rule
    // the texts were written against (an empty argument leaves one
    // placeholder of a doubled pair in place).
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + 2)) {
      text.replace(at, placeholder.size(), arguments[n]);
    }
    if (text.find('{') == std::string::npos) break;
  }
  return text;
}

std::string I18n::formatCount(const std::string& id, long long count) const {
  const std::string form = id + "#" + std::string(PluralRules::category(language, count));
  return format(texts.count(form) ? form : id, {std::to_string(count)});
}

}  // namespace kestrune
