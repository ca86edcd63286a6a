#include "globe/engine/ObjectArena.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace skyloom {
namespace {

thread_local TObjectArena* t_current = nullptr;

constexpr std::size_t kAlign = 16;
constexpr std::size_t kMinBlock = 64 * 1024;
constexpr std::size_t kMaxBlock = 64 * 1024 * 1024;

// Blocks of arenas that ended, kept for the next ones on this thread: a layer that is cleared and read again
// (a layer loaded on demand as the view zooms in and out) finds its memory ready instead of having the system
// hand out, and zero, fresh pages for every object. Bounded, so an idle map window keeps little.
constexpr std::size_t kMaxCachedBytes = 64 * 1024 * 1024;

struct Block {
  char* data;
  std::size_t size;
};

// Set once the thread's cache is gone (threads end, the program exits): blocks are then freed at once.
thread_local bool t_cacheGone = false;

struct BlockCache {
  std::vector<Block> blocks;
  std::size_t bytes = 0;
  ~BlockCache() {
    for (const Block& b : blocks) std::free(b.data);
    t_cacheGone = true;
  }
};

BlockCache& Cache() {
  thread_local BlockCache cache;
  return cache;
}

std::size_t RoundUp(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

// A block of at least `size` bytes; `size` becomes its size.
char* NewBlock(std::size_t& size) {
  size = RoundUp(size);
  if (!t_cacheGone) {
    BlockCache& cache = Cache();
    // The smallest kept block that is large enough.
    std::size_t best = cache.blocks.size();
    for (std::size_t i = 0; i < cache.blocks.size(); ++i)
      if (cache.blocks[i].size >= size && (best == cache.blocks.size() || cache.blocks[i].size < cache.blocks[best].size))
        best = i;
    if (best < cache.blocks.size()) {
      const Block b = cache.blocks[best];
      cache.blocks.erase(cache.blocks.begin() + static_cast<std::ptrdiff_t>(best));
      cache.bytes -= b.size;
      size = b.size;
      return b.data;
    }
  }
  void* p = std::aligned_alloc(kAlign, size);
  if (!p) throw std::bad_alloc();
  return static_cast<char*>(p);
}

void DropBlock(char* data, std::size_t size) {
  if (!t_cacheGone) {
    BlockCache& cache = Cache();
    if (cache.bytes + size <= kMaxCachedBytes) {
      cache.blocks.push_back({data, size});
      cache.bytes += size;
      return;
    }
  }
  std::free(data);
}

}  // namespace

TObjectArena::~TObjectArena() {
  for (const auto& [data, size] : blocks_) DropBlock(data, size);
}

TObjectArena* TObjectArena::Create() { return new TObjectArena(); }

void* TObjectArena::Allocate(std::size_t size) {
  size = RoundUp(size);
  if (static_cast<std::size_t>(end_ - next_) >= size) {
    char* p = next_;
    next_ += size;
    return p;
  }
  // A request larger than a quarter of the block the arena would take next gets a block of its own, so the
  // rest of the current block stays in use.
  std::size_t block = std::clamp(std::max(grown_, expected_), kMinBlock, kMaxBlock);
  if (size > block / 4) {
    std::size_t own = size;
    char* p = NewBlock(own);
    blocks_.emplace_back(p, own);
    return p;
  }
  expected_ = 0;
  char* p = NewBlock(block);
  blocks_.emplace_back(p, block);
  grown_ += block;
  next_ = p + size;
  end_ = p + block;
  return p;
}

TObjectArena::Scope::Scope(TObjectArena* arena) : previous_(t_current) { t_current = arena; }

TObjectArena::Scope::~Scope() { t_current = previous_; }

TObjectArena* TObjectArena::Current() { return t_current; }

}  // namespace skyloom
