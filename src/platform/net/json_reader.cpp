#include "net/json_reader.h"

#include <cctype>
#include <set>
#include <type_traits>
#include <vector>

namespace rr {

namespace {

bool plainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Cut at a character boundary so the quoted text stays valid UTF-8.
std::string_view cut(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string jsonString(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Syntax messages quote the last token read, which can be any length.
std::string clippedMessage(const std::string& what) {
  constexpr size_t kMax = 300;
  return what.size() <= kMax ? what : std::string(cut(what, kMax)) + "...";
}

// "[json.exception.parse_error.101] parse error at ..." without the tag.
std::string withoutTag(const std::string& what) {
  if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
    return what.substr(close + 2);
  return what;
}

// Builds the document the way the library's own reader does, and watches where it is:
// how deep, at which path, and which members each open object already has.
template <class Json>
class CheckedReader {
 public:
  using string_t = typename Json::string_t;
  using object_t = typename Json::object_t;
  using array_t = typename Json::array_t;
  static constexpr bool kOrdered = std::is_same_v<Json, nlohmann::ordered_json>;

  CheckedReader(Json& out, JsonReadProblem& problem, JsonReadOptions options)
      : root_(out), problem_(problem), options_(options) {}

  bool null() { return place(Json(nullptr)); }
  bool boolean(bool v) { return place(Json(v)); }
  bool number_integer(typename Json::number_integer_t v) { return place(Json(v)); }
  bool number_unsigned(typename Json::number_unsigned_t v) { return place(Json(v)); }
  bool number_float(typename Json::number_float_t v, const string_t&) { return place(Json(v)); }
  bool string(string_t& v) { return place(Json(std::move(v))); }
  bool binary(typename Json::binary_t& v) { return place(Json::binary(std::move(v))); }

  bool start_object(size_t) { return open(Json::object(), false); }
  bool start_array(size_t) { return open(Json::array(), true); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    Frame& top = frames_.back();
    top.key = k;
    object_t& members = *top.value->template get_ptr<object_t*>();
    bool fresh = false;
    if constexpr (kOrdered)
      fresh = top.keys.insert(k).second;  // the ordered map's own search is linear
    else
      fresh = members.find(k) == members.end();
    if (!fresh && options_.refuseDuplicateMembers) return refuse("given twice");
    if (!fresh) {
      element_ = &members[k];  // the later value wins
    } else if constexpr (kOrdered) {
      // Known to be new: appended without the ordered map's linear search.
      members.emplace_back(k, nullptr);
      element_ = &members.back().second;
    } else {
      element_ = &members.emplace(k, nullptr).first->second;
    }
    return true;
  }

  template <class Exception>
  bool parse_error(size_t byte, const std::string& token, const Exception& e) {
    problem_ = JsonReadProblem{};
    problem_.byte = byte;
    if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>) {
      // Well-formed text that no double can hold (1e999): say where it stands.
      problem_.path = path();
      problem_.what = "number " + clippedText(token) + " is out of range";
    } else {
      problem_.syntax = true;
      problem_.what = clippedMessage(withoutTag(e.what()));
    }
    return false;
  }

 private:
  struct Frame {
    Json* value = nullptr;
    bool array = false;
    size_t index = 0;
    string_t key;
    std::set<string_t> keys;  // ordered documents only
  };

  Json* store(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& top = frames_.back();
    if (top.array) {
      array_t& elements = *top.value->template get_ptr<array_t*>();
      elements.push_back(std::move(v));
      return &elements.back();
    }
    *element_ = std::move(v);
    return element_;
  }
  void done() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  bool place(Json&& v) {
    store(std::move(v));
    done();
    return true;
  }
  bool open(Json&& container, bool array) {
    if (frames_.size() >= kMaxJsonDepth)
      return refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json* at = store(std::move(container));
    frames_.emplace_back();
    frames_.back().value = at;
    frames_.back().array = array;
    return true;
  }
  bool close() {
    frames_.pop_back();
    done();
    return true;
  }
  bool refuse(std::string what) {
    problem_ = JsonReadProblem{};
    problem_.path = path();
    problem_.what = std::move(what);
    return false;
  }
  // The element being read when a problem is found: an array's index counts values done.
  std::string path() const {
    std::string out;
    for (const Frame& f : frames_) out = f.array ? jsonPathIndex(out, f.index) : jsonPathMember(out, f.key);
    return out;
  }
  Json& root_;
  JsonReadProblem& problem_;
  JsonReadOptions options_;
  std::vector<Frame> frames_;
  Json* element_ = nullptr;
};

template <class Json>
bool read(std::string_view text, Json& out, JsonReadProblem& problem, JsonReadOptions options) {
  Json doc;
  CheckedReader<Json> reader(doc, problem, options);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, /*strict=*/true);
  } catch (const std::exception& e) {
    // Out of memory, or a limit of the library: a refusal like any other.
    problem = JsonReadProblem{};
    problem.what = clippedMessage(withoutTag(e.what()));
    ok = false;
  }
  if (!ok) return false;
  out = std::move(doc);
  return true;
}

}  // namespace

std::string JsonReadProblem::message() const {
  if (syntax) return "at byte " + std::to_string(byte) + ": " + what;
  return path.empty() ? what : path + ": " + what;
}

std::string JsonReadProblem::report() const { return (syntax ? "malformed JSON " : "") + message(); }

bool readJson(std::string_view text, nlohmann::json& out, JsonReadProblem& problem, JsonReadOptions options) {
  return read(text, out, problem, options);
}

bool readJson(std::string_view text, nlohmann::ordered_json& out, JsonReadProblem& problem,
              JsonReadOptions options) {
  return read(text, out, problem, options);
}

std::string clippedText(std::string_view text) {
  if (text.size() <= kMaxQuotedBytes) return std::string(text);
  return std::string(cut(text, kMaxQuotedBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string quotedText(std::string_view text) {
  if (text.size() <= kMaxQuotedBytes) return jsonString(text);
  return jsonString(cut(text, kMaxQuotedBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string jsonPathMember(const std::string& path, std::string_view member) {
  if (!plainName(member) || member.size() > kMaxQuotedBytes) return path + "[" + quotedText(member) + "]";
  return path.empty() ? std::string(member) : path + "." + std::string(member);
}

std::string jsonPathIndex(const std::string& path, size_t index) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on path + "[" + s + "]".
  std::string out = path;
  out += '[';
  out += std::to_string(index);
  out += ']';
  return out;
}

}  // namespace rr
