#pragma once
// The rating pictures of the music library: 24 bitmaps built from pictures 39 to 42 of an
// image list (42 repeated for points below zero, 41 for zero, 40 repeated for points above
// zero, 39 for no rating); MP3RatingEntry (media/mp3records.h) picks the entry of a rating.
#include <QImage>
#include <vector>

namespace vorak {

class TImageList;

// Empty when the list holds 42 pictures or fewer. Entries 0–9: picture 42 × 11 … 2;
// 10: 42 once; 11: 41; 12: 40 once; 13–22: 40 × 2 … 11; 23: 39. A repeated picture is drawn
// at x = 0, w, 2w, … while x is less than the bitmap's width minus 2.
std::vector<QImage> BuildMP3RatingList(const TImageList& images);

}  // namespace vorak
