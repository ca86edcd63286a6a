#pragma once
// An image list of equal-sized bitmaps (flags, airline logos, aircraft silhouettes), each bitmap resized to the
// list's size as it is added, and the loading of a folder of ".bmp" files into a list and its name table.
#include <QImage>
#include <string>
#include <vector>

#include "refdata/MemTable.h"

namespace skyloom {

class ImageList {
 public:
  // `background` is a 0x00BBGGRR colour; `masked` lists are drawn with their background colour see-through.
  ImageList(int width, int height, bool masked, std::uint32_t background = 0x00FF00FF)
      : width_(width), height_(height), masked_(masked), background_(background) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Masked() const { return masked_; }
  std::uint32_t BackgroundColor() const { return background_; }

  int Count() const { return static_cast<int>(images_.size()); }
  const QImage& Image(int index) const { return images_[static_cast<std::size_t>(index)]; }
  // Adds the image resized to the list's size; returns its index.
  int Add(const QImage& image);
  void Clear() { images_.clear(); }

 private:
  int width_, height_;
  bool masked_;
  std::uint32_t background_;
  std::vector<QImage> images_;
};

// Names of the regular files of `folder` whose name ends in `extension` (without regard to letter case),
// sorted without regard to letter case; empty when the folder is missing.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

// Fields "idx" and "name" (strings of 50) of an image list's name table.
std::vector<FieldDef> ImageNameFields();

// Loads every ".bmp" file of `folder` (sorted; only names holding ".bmp" in lower case) into `list` and adds a
// row ("idx" = image index, "name" = upper-case file name) to `names` for each. Files that are no readable
// bitmap are skipped. Returns the number of images added.
int LoadImageFolder(const std::string& folder, ImageList& list, MemTable& names);

}  // namespace skyloom
