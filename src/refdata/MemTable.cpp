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

bool MemTable::AppendRow(const std::vector<std::string>& values) {
  if (values.size() != fields_.size()) return false;
  std::vector<double> numbers(fields_.size(), 0.0);
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (fields_[f].type != FieldType::Float) continue;
    const auto trimmed = TrimView(values[f]);
    if (trimmed.empty()) continue;
    const auto value = ParseDecimal(trimmed);
    if (!value) return false;
    numbers[f] = *value;
  }
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const auto& def = fields_[f];
    if (def.type == FieldType::String && def.size > 0 && values[f].size() > static_cast<std::size_t>(def.size)) {
      text_.push_back(values[f].substr(0, static_cast<std::size_t>(def.size)));
    } else {
      text_.push_back(values[f]);
    }
    numbers_.push_back(numbers[f]);
  }
  ++rowCount_;
  return true;
}

void MemTable::Clear() {
  text_.clear();
  numbers_.clear();
  rowCount_ = 0;
  for (auto& index : indexes_) {
    index.keys.clear();
    index.rows.clear();
  }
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

void MemTable::RebuildIndexes() {
  for (auto& index : indexes_) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(rowCount_));
    for (int r = 0; r < rowCount_; ++r) {
      keys.push_back(index.caseInsensitive ? ToUpper(Text(r, index.field)) : Text(r, index.field));
    }
    std::vector<int> order(static_cast<std::size_t>(rowCount_));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    index.keys.clear();
    index.keys.reserve(order.size());
    for (int r : order) index.keys.push_back(std::move(keys[static_cast<std::size_t>(r)]));
    index.rows = std::move(order);
  }
}

std::optional<int> MemTable::FindKey(std::string_view indexName, std::string_view key) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  const std::string wanted = index->caseInsensitive ? ToUpper(key) : std::string(key);
  auto it = std::lower_bound(index->keys.begin(), index->keys.end(), wanted);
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
  auto it = std::lower_bound(index->keys.begin(), index->keys.end(), wanted);
  for (; it != index->keys.end() && it->compare(0, wanted.size(), wanted) == 0; ++it) {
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
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) keys.push_back(caseInsensitive ? ToUpper(Text(r, field)) : Text(r, field));
  std::vector<int> order(static_cast<std::size_t>(rowCount_));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  MemTable copy(fields_);
  copy.text_.reserve(text_.size());
  copy.numbers_.reserve(numbers_.size());
  for (int r : order) {
    for (std::size_t f = 0; f < fields_.size(); ++f) {
      copy.text_.push_back(text_[Slot(r, static_cast<int>(f))]);
      copy.numbers_.push_back(numbers_[Slot(r, static_cast<int>(f))]);
    }
  }
  copy.rowCount_ = rowCount_;
  return copy;
}

}  // namespace skyloom
