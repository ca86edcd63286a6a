/*
 * Writes and reads the desktop file's records, nineteen lines each. FormatDesktop puts one field
 * per line with CR LF and gives every missing field its neutral value. ParseDesktop splits the
 * text, reads each complete record through a FieldReader and lets every reader set the single
 * damaged flag of the result, so one bad field marks the file damaged without stopping the
 * reading. Fields missing when written come back as their neutral values, not as missing.
 */
#include "mapwin/DesktopFile.h"

#include "platform/Text.h"

namespace skyloom {
namespace {

// Window positions and spin values far beyond any screen or filter are damage, not settings.
constexpr long long kMaxCoordinate = 1000000;
// One billion stays within int, so Spin's cast keeps the value.
constexpr long long kMaxSpinValue = 1000000000;
constexpr std::size_t kMaxTextLength = 4096;

// Rejects texts over 4096 bytes and any control byte, tab included; bytes from 0x80 up pass.
bool PlainText(std::string_view s) {
  if (s.size() > kMaxTextLength) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// A line break inside a text would split it and shift every later field of the record.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// Missing and off are both written as "0"; on is "-1".
std::string Switch(const std::optional<bool>& b) { return b.value_or(false) ? "-1" : "0"; }

// Reads the fields of one record; every field that is not valid marks the contents damaged.
class FieldReader {
 public:
  // damaged_ refers to the result's flag, shared by every reader of the file; readers only ever
  // set it.
  FieldReader(const std::vector<std::string_view>& lines, std::size_t start, bool& damaged)
      : lines_(lines), start_(start), damaged_(damaged) {}

  std::optional<std::string> Text(int offset) {
    const std::string_view s = Line(offset);
    if (!PlainText(s)) return Bad<std::string>();
    return std::string(s);
  }
  std::optional<long long> Integer(int offset, long long lo, long long hi) {
    const auto v = ParseInteger(TrimView(Line(offset)));
    // Bounds are inclusive: for the state, 0 to 2 pass and 3 marks damage.
    if (!v || *v < lo || *v > hi) return Bad<long long>();
    return v;
  }
  std::optional<bool> Switch(int offset) {
    const auto v = ParseInteger(TrimView(Line(offset)));
    if (!v) return Bad<bool>();
    // Any nonzero number is on, so "1" reads as on just as "-1" does.
    return *v != 0;
  }
  std::optional<int> Spin(int offset) {
    const auto v = Integer(offset, -kMaxSpinValue, kMaxSpinValue);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
  }

 private:
  // ParseDesktop makes readers only for complete records, so offsets 0 to 18 stay inside lines_.
  std::string_view Line(int offset) const { return lines_[start_ + static_cast<std::size_t>(offset)]; }
  template <class T>
  std::optional<T> Bad() {
    damaged_ = true;
    return std::nullopt;
  }
  const std::vector<std::string_view>& lines_;
  std::size_t start_;
  bool& damaged_;
};

}  // namespace

std::string FormatDesktop(const std::vector<DesktopRecord>& records) {
  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  for (const DesktopRecord& r : records) {
    line(OneLine(r.mapFile));
    line(std::to_string(static_cast<int>(r.state.value_or(DesktopWindowState::Normal))));
    const DesktopGeometry g = r.geometry.value_or(DesktopGeometry{});
    for (int v : {g.left, g.top, g.width, g.height}) line(std::to_string(v));
    const DesktopFilters& f = r.filters;
    line(OneLine(f.aircraftText.value_or("")));
    line(OneLine(f.latitudeText.value_or("")));
    line(OneLine(f.longitudeText.value_or("")));
    for (const auto* b : {&f.altitudeDown, &f.rangeDown, &f.aircraftDown, &f.centerOnFollowed, &f.fleetWatch,
                          &f.showAirline, &f.showGeneralAviation})
      line(Switch(*b));
    for (const auto* v : {&f.baseFeet, &f.topFeet, &f.radiusNm}) line(std::to_string(v->value_or(0)));
  }
  return out;
}

DesktopContents ParseDesktop(std::string_view text) {
  DesktopContents contents;
  // An oversized file yields no records at all.
  if (text.size() > kDesktopMaxBytes) {
    contents.damaged = true;
    return contents;
  }
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::size_t whole = lines.size() / kDesktopRecordLines;
  // What follows the last complete record is a record cut short; blank lines alone are no damage.
  for (std::size_t i = whole * kDesktopRecordLines; i < lines.size(); ++i)
    if (!TrimView(lines[i]).empty()) contents.damaged = true;
  for (std::size_t k = 0; k < whole; ++k) {
    // The 33rd record stops the reading; the 32 before it stand.
    if (static_cast<int>(contents.records.size()) >= kDesktopMaxRecords) {
      contents.damaged = true;
      break;
    }
    FieldReader in(lines, k * kDesktopRecordLines, contents.damaged);
    DesktopRecord r;
    r.mapFile = in.Text(0).value_or("");
    if (const auto s = in.Integer(1, 0, 2)) r.state = static_cast<DesktopWindowState>(*s);
    // Four zeros are what the writer puts for a record without a geometry.
    const bool noGeometry = TrimView(lines[k * kDesktopRecordLines + 2]) == "0" &&
                            TrimView(lines[k * kDesktopRecordLines + 3]) == "0" &&
                            TrimView(lines[k * kDesktopRecordLines + 4]) == "0" &&
                            TrimView(lines[k * kDesktopRecordLines + 5]) == "0";
    const auto left = in.Integer(2, -kMaxCoordinate, kMaxCoordinate);
    const auto top = in.Integer(3, -kMaxCoordinate, kMaxCoordinate);
    // Width and height must be at least 1 unless all four lines are "0": left 10, top 10, width 0,
    // height 300 marks damage and leaves no geometry.
    const auto width = in.Integer(4, noGeometry ? 0 : 1, kMaxCoordinate);
    const auto height = in.Integer(5, noGeometry ? 0 : 1, kMaxCoordinate);
    if (left && top && width && height && !noGeometry)
      r.geometry = DesktopGeometry{static_cast<int>(*left), static_cast<int>(*top), static_cast<int>(*width),
                                   static_cast<int>(*height)};
    DesktopFilters& f = r.filters;
    // An invalid text stays missing and marks damage; the rest of the record is still read.
    f.aircraftText = in.Text(6);
    f.latitudeText = in.Text(7);
    f.longitudeText = in.Text(8);
    f.altitudeDown = in.Switch(9);
    f.rangeDown = in.Switch(10);
    f.aircraftDown = in.Switch(11);
    f.centerOnFollowed = in.Switch(12);
    f.fleetWatch = in.Switch(13);
    f.showAirline = in.Switch(14);
    f.showGeneralAviation = in.Switch(15);
    f.baseFeet = in.Spin(16);
    f.topFeet = in.Spin(17);
    f.radiusNm = in.Spin(18);
    // The record is kept even when every field was invalid.
    contents.records.push_back(std::move(r));
  }
  return contents;
}

}  // namespace skyloom
