#pragma once
// Small shapefiles and dBase tables built byte by byte, so each test states exactly what the file holds
// (damage included).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skyloom::shptest {

struct XY {
  double x, y;
};

inline void PutBe32(std::string& s, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
inline void PutLe32(std::string& s, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
inline void PutLe16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
inline void PutDouble(std::string& s, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  s.append(b, 8);
}

// The records of a shapefile; each record's content (shape type first) is kept as bytes.
class ShpBuilder {
 public:
  ShpBuilder& Null() { return Add(Type(0)); }
  ShpBuilder& Point(double x, double y, std::int32_t type = 1) {
    std::string c = Type(type);
    PutDouble(c, x);
    PutDouble(c, y);
    if (type == 11) {  // PointZ: Z and M follow
      PutDouble(c, 0);
      PutDouble(c, 0);
    }
    return Add(c);
  }
  ShpBuilder& MultiPoint(const std::vector<XY>& pts) {
    std::string c = Type(8) + Box();
    PutLe32(c, static_cast<std::int32_t>(pts.size()));
    for (const XY& p : pts) PutDouble(c, p.x), PutDouble(c, p.y);
    return Add(c);
  }
  // type 3 or 5; `starts` are the parts' first point indices as stored.
  ShpBuilder& Parts(std::int32_t type, const std::vector<std::int32_t>& starts, const std::vector<XY>& pts) {
    std::string c = Type(type) + Box();
    PutLe32(c, static_cast<std::int32_t>(starts.size()));
    PutLe32(c, static_cast<std::int32_t>(pts.size()));
    for (std::int32_t s : starts) PutLe32(c, s);
    for (const XY& p : pts) PutDouble(c, p.x), PutDouble(c, p.y);
    return Add(c);
  }
  // A record whose content is given as is (lengths and counts that lie).
  ShpBuilder& Raw(std::string content, std::optional<std::int32_t> declaredWords = std::nullopt) {
    records_.push_back({std::move(content), declaredWords});
    return *this;
  }

  // The whole file: header, then the records with their headers. The file length is the true one unless given.
  std::string Bytes(std::int32_t fileCode = 9994, std::int32_t version = 1000, std::int32_t fileWords = -1) const {
    std::string body;
    std::int32_t n = 0;
    for (const auto& [content, declared] : records_) {
      PutBe32(body, ++n);
      PutBe32(body, declared ? *declared : static_cast<std::int32_t>(content.size() / 2));
      body += content;
    }
    std::string s;
    PutBe32(s, fileCode);
    for (int i = 0; i < 5; ++i) PutBe32(s, 0);
    PutBe32(s, fileWords >= 0 ? fileWords : static_cast<std::int32_t>((100 + body.size()) / 2));
    PutLe32(s, version);
    PutLe32(s, 5);
    s += Box();
    s.append(32, '\0');
    return s + body;
  }

  static std::string Type(std::int32_t t) {
    std::string s;
    PutLe32(s, t);
    return s;
  }
  static std::string Box() { return std::string(32, '\0'); }

 private:
  ShpBuilder& Add(std::string content) { return Raw(std::move(content)); }
  std::vector<std::pair<std::string, std::optional<std::int32_t>>> records_;
};

struct DbfField {
  std::string name;
  std::uint8_t length;
};

// A dBase III table; a record whose first value starts with "*DEL*" is written with the deletion flag.
inline std::string DbfBytes(const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& rows,
                            std::uint8_t version = 3) {
  std::uint16_t recordLength = 1;
  for (const auto& f : fields) recordLength = static_cast<std::uint16_t>(recordLength + f.length);
  const auto headerLength = static_cast<std::uint16_t>(32 + 32 * fields.size() + 1);
  std::string s;
  s.push_back(static_cast<char>(version));
  s += std::string("\x7A\x0C\x0D", 3);
  PutLe32(s, static_cast<std::int32_t>(rows.size()));
  PutLe16(s, headerLength);
  PutLe16(s, recordLength);
  s.append(20, '\0');
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
    d[11] = 'C';
    d[16] = static_cast<char>(f.length);
    s += d;
  }
  s.push_back('\x0D');
  for (const auto& row : rows) {
    bool deleted = !row.empty() && row[0].rfind("*DEL*", 0) == 0;
    s.push_back(deleted ? '*' : ' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < row.size() ? row[i] : std::string();
      if (deleted && i == 0) v = v.substr(5);
      v.resize(fields[i].length, ' ');
      s += v;
    }
  }
  s.push_back('\x1A');
  return s;
}

// Titles "t1", "t2", ... in one 10-character field.
inline std::string TitleTable(int n) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({"t" + std::to_string(i)});
  return DbfBytes({{"NAME", 10}}, rows);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace skyloom::shptest
