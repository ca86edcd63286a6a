#pragma once
// Memory for the objects a layer reads from its file, and for their point lists: a few large blocks that
// objects are carved from one after another, instead of two heap allocations per object. A layer file of
// tens of thousands of airports or runway segments then loads without tens of thousands of trips through the
// heap, and the objects of a layer lie together in memory, in the order they are drawn.
//
// Objects still end as every object does (`delete`, by their layer or by DeleteObject): each object and the
// layer that reads into the arena hold a reference, and the blocks go back to the heap when the last is
// released. An object deleted on its own leaves its place unused until then. An arena belongs to one layer
// and is used by the thread that uses the layer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace skyloom {

class TObjectArena {
 public:
  // A new arena with one reference, held by its creator.
  static TObjectArena* Create();

  // `size` bytes aligned to 16, valid as long as the arena lives.
  void* Allocate(std::size_t size);
  void Retain() { ++references_; }
  // Drops a reference; the last one frees the arena and its blocks.
  void Release() {
    if (--references_ == 0) delete this;
  }

  // While a scope of this kind is open on a thread, map objects made with `new` on that thread are placed in
  // the given arena (the layer stream reader opens one around the records it reads).
  class Scope {
   public:
    explicit Scope(TObjectArena* arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TObjectArena* previous_;
  };
  // The arena of the innermost open scope of this thread, or nullptr.
  static TObjectArena* Current();

  // Keeps `bytes` until the arena ends: a layer file's bytes, which objects in the arena refer to.
  void Adopt(std::unique_ptr<char[]> bytes) { adopted_.push_back(std::move(bytes)); }

  // Sets the size of the next block to fit about this many bytes more (a layer reader knows roughly what is
  // coming from the size of its file).
  void ExpectBytes(std::size_t bytes) { expected_ = bytes; }

 private:
  TObjectArena() = default;
  ~TObjectArena();
  TObjectArena(const TObjectArena&) = delete;
  TObjectArena& operator=(const TObjectArena&) = delete;

  // Each block with its size.
  std::vector<std::pair<char*, std::size_t>> blocks_;
  std::vector<std::unique_ptr<char[]>> adopted_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t references_ = 1;
  std::size_t expected_ = 0;
  std::size_t grown_ = 0;  // bytes in blocks so far, the next ordinary block's size follows it
};

}  // namespace skyloom
