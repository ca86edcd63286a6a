#include "refdata/MemTable.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <stdexcept>

#include "platform/Text.h"

namespace skyloom {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

MemTable::MemTable(std::vector<FieldDef> fields) : fields_(std::move(fields)) {}

MemTable::MemTable(const MemTable& other)
    : fields_(other.fields_), text_(other.text_), numbers_(other.numbers_), rowCount_(other.rowCount_),
      filter_(other.filter_) {
  for (const auto& index : other.indexes_) {
    Index copy;
    copy.name = index.name;
    copy.field = index.field;
    copy.caseInsensitive = index.caseInsensitive;
    indexes_.push_back(std::move(copy));
  }
  RebuildIndexes();
}

MemTable& MemTable::operator=(const MemTable& other) {
  if (this != &other) {
    MemTable copy(other);
    *this = std::move(copy);
  }
  return *this;
}

int MemTable::FieldIndex(std::string_view name) const {
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (SameName(fields_[f].name, name)) return static_cast<int>(f);
  }
  return -1;
}

int MemTable::RequireField(std::string_view name) const {
  const int f = FieldIndex(name);
  if (f < 0) throw std::out_of_range("no field " + std::string(name));
  return f;
}

bool MemTable::AppendRow(std::vector<std::string>&& values) {
  if (values.size() != fields_.size()) return false;
  const std::size_t first = numbers_.size();
  numbers_.resize(first + fields_.size(), 0.0);
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (fields_[f].type != FieldType::Float) continue;
    const auto trimmed = TrimView(values[f]);
    if (trimmed.empty()) continue;
    const auto value = ParseDecimal(trimmed);
    if (!value) {
      numbers_.resize(first);
      return false;
    }
    numbers_[first + f] = *value;
  }
  DropIndexKeys();
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const auto& def = fields_[f];
    if (def.type == FieldType::String && def.size > 0 && values[f].size() > static_cast<std::size_t>(def.size)) {
      values[f].resize(static_cast<std::size_t>(def.size));
    }
    text_.push_back(std::move(values[f]));
  }
  ++rowCount_;
  return true;
}

void MemTable::DropIndexKeys() {
  // The keys view the row texts, which a new row may move.
  for (auto& index : indexes_) {
    if (index.keys.empty()) continue;
    index.keys.clear();
    index.rows.clear();
    index.upper.clear();
  }
}

void MemTable::Clear() {
  text_.clear();
  numbers_.clear();
  rowCount_ = 0;
  DropIndexKeys();
}

const std::string& MemTable::Text(int row, std::string_view fieldName) const {
  return Text(row, RequireField(fieldName));
}

double MemTable::Float(int row, std::string_view fieldName) const { return Float(row, RequireField(fieldName)); }

void MemTable::AddIndex(const std::string& name, std::string_view fieldName, bool caseInsensitive) {
  Index index;
  index.name = name;
  index.field = RequireField(fieldName);
  index.caseInsensitive = caseInsensitive;
  indexes_.push_back(std::move(index));
}

bool MemTable::HasIndex(std::string_view name) const { return FindIndex(name) != nullptr; }

const MemTable::Index* MemTable::FindIndex(std::string_view name) const {
  for (const auto& index : indexes_) {
    if (SameName(index.name, name)) return &index;
  }
  return nullptr;
}

namespace {

// Rows in the order of their keys; equal keys keep their row order. The first eight bytes of each key are
// compared as one number, which settles most comparisons without touching the text.
std::vector<int> SortedRows(const std::vector<std::string_view>& keyOfRow) {
  struct Entry {
    std::uint64_t head;
    std::string_view rest;
    int row;
  };
  std::vector<Entry> entries;
  entries.reserve(keyOfRow.size());
  for (std::size_t r = 0; r < keyOfRow.size(); ++r) {
    const std::string_view key = keyOfRow[r];
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    entries.push_back({head, key.size() > 8 ? key.substr(8) : std::string_view(), static_cast<int>(r)});
  }
  // Keys shorter than eight bytes pad with zero bytes; a key holding a zero byte of its own still sorts
  // correctly because the tie is settled by the full text below.
  std::sort(entries.begin(), entries.end(), [&keyOfRow](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    int c = a.rest.compare(b.rest);
    if (c == 0) c = keyOfRow[static_cast<std::size_t>(a.row)].compare(keyOfRow[static_cast<std::size_t>(b.row)]);
    return c != 0 ? c < 0 : a.row < b.row;
  });
  std::vector<int> order;
  order.reserve(entries.size());
  for (const auto& e : entries) order.push_back(e.row);
  return order;
}

}  // namespace

void MemTable::RebuildIndexes() {
  for (auto& index : indexes_) {
    index.upper.clear();
    std::vector<std::string_view> keyOfRow;
    keyOfRow.reserve(static_cast<std::size_t>(rowCount_));
    if (index.caseInsensitive) {
      index.upper.reserve(static_cast<std::size_t>(rowCount_));
      for (int r = 0; r < rowCount_; ++r) index.upper.push_back(ToUpper(Text(r, index.field)));
      for (const auto& u : index.upper) keyOfRow.emplace_back(u);
    } else {
      for (int r = 0; r < rowCount_; ++r) keyOfRow.emplace_back(Text(r, index.field));
    }
    index.rows = SortedRows(keyOfRow);
    index.keys.clear();
    index.keys.reserve(index.rows.size());
    for (int r : index.rows) index.keys.push_back(keyOfRow[static_cast<std::size_t>(r)]);
  }
}

std::optional<int> MemTable::FindKey(std::string_view indexName, std::string_view key) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  const std::string wanted = index->caseInsensitive ? ToUpper(key) : std::string(key);
  auto it = std::lower_bound(index->keys.begin(), index->keys.end(), std::string_view(wanted));
  for (; it != index->keys.end() && *it == wanted; ++it) {
    const int row = index->rows[static_cast<std::size_t>(it - index->keys.begin())];
    if (Passes(row)) return row;
  }
  return std::nullopt;
}

std::optional<int> MemTable::FindPrefix(std::string_view indexName, std::string_view prefix) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  const std::string wanted = index->caseInsensitive ? ToUpper(prefix) : std::string(prefix);
  // Only the run of keys that begin with the prefix is walked, so a filter costs no more than its matches.
  auto it = std::lower_bound(index->keys.begin(), index->keys.end(), std::string_view(wanted));
  for (; it != index->keys.end() && it->substr(0, wanted.size()) == wanted; ++it) {
    const int row = index->rows[static_cast<std::size_t>(it - index->keys.begin())];
    if (Passes(row)) return row;
  }
  return std::nullopt;
}

std::vector<int> MemTable::RowsInOrder(std::string_view indexName) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  std::vector<int> rows;
  rows.reserve(index->rows.size());
  for (int r : index->rows) {
    if (Passes(r)) rows.push_back(r);
  }
  return rows;
}

MemTable MemTable::CopyRows() const {
  MemTable copy(fields_);
  copy.text_ = text_;
  copy.numbers_ = numbers_;
  copy.rowCount_ = rowCount_;
  return copy;
}

MemTable MemTable::SortedCopy(std::string_view fieldName, bool caseInsensitive) const {
  const int field = RequireField(fieldName);
  std::vector<std::string> upper;
  std::vector<std::string_view> keyOfRow;
  keyOfRow.reserve(static_cast<std::size_t>(rowCount_));
  if (caseInsensitive) {
    for (int r = 0; r < rowCount_; ++r) upper.push_back(ToUpper(Text(r, field)));
    for (const auto& u : upper) keyOfRow.emplace_back(u);
  } else {
    for (int r = 0; r < rowCount_; ++r) keyOfRow.emplace_back(Text(r, field));
  }
  MemTable copy(fields_);
  copy.text_.reserve(text_.size());
  copy.numbers_.reserve(numbers_.size());
  for (int r : SortedRows(keyOfRow)) {
    const std::size_t from = Slot(r, 0);
    copy.text_.insert(copy.text_.end(), text_.begin() + from, text_.begin() + from + fields_.size());
    copy.numbers_.insert(copy.numbers_.end(), numbers_.begin() + from, numbers_.begin() + from + fields_.size());
  }
  copy.rowCount_ = rowCount_;
  return copy;
}

}  // namespace skyloom
