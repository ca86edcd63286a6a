/*
 * Holds a title in one word, which is 0 for none, a pointer to the title's own heap string, or the
 * address of a length-prefixed short string with the top bit set. View and Empty read a referred
 * string in place, while Get goes through Own, which first turns a referred string into a heap
 * copy. Set and Refer switch the word between these forms and free an owned string only where it
 * is replaced.
 */
#include "globe/engine/ObjectTitle.h"

namespace skyloom {
namespace {

const std::string& NoTitle() {
  static const std::string empty;
  return empty;
}

}  // namespace

TObjectTitle::~TObjectTitle() {
  if (word_ != 0 && !(word_ & kReferred)) delete reinterpret_cast<std::string*>(word_);
}

// Makes the word hold a heap string: no title becomes an empty string, and a referred one is
// copied from its length byte and the bytes after it, so length 3 gives a 3-byte string. The
// referred bytes are left untouched, since the title never owned them.
std::string& TObjectTitle::Own() const {
  if (word_ == 0) {
    word_ = reinterpret_cast<std::uintptr_t>(new std::string());
  } else if (word_ & kReferred) {
    const auto* p = reinterpret_cast<const unsigned char*>(word_ & ~kReferred);
    word_ = reinterpret_cast<std::uintptr_t>(new std::string(reinterpret_cast<const char*>(p + 1), p[0]));
  }
  return *reinterpret_cast<std::string*>(word_);
}

const std::string& TObjectTitle::Get() const {
  // No title returns one shared empty string rather than allocating one.
  if (word_ == 0) return NoTitle();
  return Own();
}

std::string_view TObjectTitle::View() const {
  if (word_ == 0) return {};
  if (word_ & kReferred) {
    const auto* p = reinterpret_cast<const unsigned char*>(word_ & ~kReferred);
    return {reinterpret_cast<const char*>(p + 1), p[0]};
  }
  return *reinterpret_cast<const std::string*>(word_);
}

bool TObjectTitle::Empty() const {
  if (word_ == 0) return true;
  if (word_ & kReferred) return reinterpret_cast<const unsigned char*>(word_ & ~kReferred)[0] == 0;
  return reinterpret_cast<const std::string*>(word_)->empty();
}

void TObjectTitle::Set(std::string_view text) {
  // A referred string is dropped without freeing, since its bytes are not the title's. Setting
  // empty text on no title then stays free of allocation.
  if (word_ & kReferred) word_ = 0;
  if (word_ == 0 && text.empty()) return;
  Own().assign(text);
}

void TObjectTitle::Set(std::string&& text) {
  if (word_ & kReferred) word_ = 0;
  if (word_ == 0) {
    if (text.empty()) return;
    word_ = reinterpret_cast<std::uintptr_t>(new std::string(std::move(text)));
    return;
  }
  *reinterpret_cast<std::string*>(word_) = std::move(text);
}

void TObjectTitle::Refer(const unsigned char* lengthByte) {
  const auto address = reinterpret_cast<std::uintptr_t>(lengthByte);
  if (address & kReferred) {
    // An address the mark cannot tell apart: the title takes a copy instead.
    Set(std::string_view(reinterpret_cast<const char*>(lengthByte + 1), lengthByte[0]));
    return;
  }
  // An owned string is freed before the word is replaced, since nothing else holds it.
  if (word_ != 0 && !(word_ & kReferred)) delete reinterpret_cast<std::string*>(word_);
  word_ = address | kReferred;
}

void TObjectTitle::Clear() {
  if (word_ & kReferred) word_ = 0;
  else if (word_ != 0) reinterpret_cast<std::string*>(word_)->clear();
}

}  // namespace skyloom
