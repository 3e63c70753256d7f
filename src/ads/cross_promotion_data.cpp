/*
 * Turns the text of the data document into typed lists, checking the type of each member it knows
 * on the way. CrossPromotionData::parse reads the document, then walks the two lists through the
 * small readers above it, which carry the JSON path along for their error text. The first wrong
 * type throws, so a caller gets a complete result or none.
 */
#include "ads/cross_promotion_data.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "net/json_reader.h"
#include "scene/reflection.h"

namespace rr {

namespace {

using nlohmann::json;

// Serves range errors too; type_name() supplies the JSON kind found, such as "string" or "number".
[[noreturn]] void wrongType(const std::string& path, const char* expected, const json& v) {
  throw std::runtime_error(path + ": expected " + expected + ", got " + std::string(v.type_name()));
}

// The member `name` of `obj`, or nullptr when it is absent or null.
const json* presentMember(const json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

void readText(const json& obj, const char* name, const std::string& path, std::string& out) {
  if (const json* v = presentMember(obj, name)) {
    if (!v->is_string()) wrongType(path + "." + name, "text", *v);
    out = v->get<std::string>();
  }
}

template <class Entry>
void readEntries(const json& obj, const char* name, const std::string& path, std::vector<Entry>& out) {
  const json* list = presentMember(obj, name);
  if (!list) return;
  const std::string at = path + "." + name;
  if (!list->is_array()) wrongType(at, "an array", *list);
  // An array that is present replaces the default entries; an absent one returned above and left
  // them alone.
  out.clear();
  out.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string ep = at + "[" + std::to_string(i) + "]";
    Entry entry;
    // A null element still adds an empty entry, so later elements keep their positions: in [null,
    // x], x stays at index 1.
    if (!e.is_null()) {
      if (!e.is_object()) wrongType(ep, "an object", e);
      readText(e, "bundleID", ep, entry.bundleID);
      readText(e, "portraitImagePath", ep, entry.portraitImagePath);
      readText(e, "landscapeImagePath", ep, entry.landscapeImagePath);
    }
    out.push_back(std::move(entry));
  }
}

}  // namespace

CrossPromotionData CrossPromotionData::parse(const std::string& jsonText) {
  json doc;
  JsonReadProblem problem;
  // The publisher's file: a member given twice keeps its last value.
  if (!readJson(jsonText, doc, problem, {.refuseDuplicateMembers = false}))
    throw std::runtime_error(problem.report());
  if (!doc.is_object()) wrongType("$", "an object", doc);

  CrossPromotionData data;
  if (const json* list = presentMember(doc, "interstitialGamesList")) {
    if (!list->is_object()) wrongType("interstitialGamesList", "an object", *list);
    readEntries(*list, "interstitialDataList", "interstitialGamesList", data.interstitialGamesList.interstitialDataList);
  }
  if (const json* list = presentMember(doc, "bannerGamesList")) {
    if (!list->is_object()) wrongType("bannerGamesList", "an object", *list);
    if (const json* v = presentMember(*list, "bannerRefreshTime")) {
      // A JSON 10 passes; 10.0 counts as a floating-point number and is refused.
      if (!v->is_number_integer()) wrongType("bannerGamesList.bannerRefreshTime", "a whole number", *v);
      const auto n = v->get<long long>();
      // Read as 64 bits first so the range can be tested before narrowing: 2147483648 is refused
      // instead of becoming a negative int.
      if (n < INT32_MIN || n > INT32_MAX) wrongType("bannerGamesList.bannerRefreshTime", "a whole number in range", *v);
      data.bannerGamesList.bannerRefreshTime = int(n);
    }
    readEntries(*list, "bannerDataList", "bannerGamesList", data.bannerGamesList.bannerDataList);
  }
  return data;
}

RR_RECORD(CrossPromotionData) {
  t.field("interstitialGamesList", &CrossPromotionData::interstitialGamesList);
  t.field("bannerGamesList", &CrossPromotionData::bannerGamesList);
}

}  // namespace rr
