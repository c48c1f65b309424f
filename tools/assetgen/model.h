// The model: one girl drawn twice, as the make-up board's face close-up and as
// the standing figure of the dress-up and final boards.
//
// The make-up pictures (lenses, shadow, lashes, blusher, lips, earrings,
// necklaces) are single files laid on both heads, each centred on its own
// layer's point. So both heads share the across-the-face geometry exactly:
// eye spacing, eye size, cheek and ear spacing, lip size. What differs is the
// vertical: the layer points put the lips 170 units below the eyes on the
// close-up and 47 on the standing figure, so each picture's drawing sits a
// little off its centre (the offsets below) to bring both heads' features to
// one spacing in between. The close-up is therefore a slender, long face and
// the standing figure a big-headed doll; both wear every item where a player
// expects it.
#pragma once

#include "gfx.h"

#include <string>

namespace assetgen {

// Across the face, shared by both heads (design units).
struct FaceShared {
  double eye_dx = 62;     // eye centres at cx -/+ eye_dx
  double eye_w = 56, eye_h = 29;
  double iris_r = 12.5;
  double cheek_dx = 80;   // blusher centres
  double ear_dx = 133;    // ear lobes
  double lip_w = 60, lip_h = 24;
  double hw = 132;        // half width of the face at the cheekbones
};
inline const FaceShared kFace{};

// Where a head stands on its board.
struct Head {
  double cx;       // centre line
  double top;      // top of the skull
  double eye;      // eye centres
  double lip;      // centre of the mouth
  double cheek;    // blusher centres
  double ear;      // ear lobes
  double chin;
  double neck_hw;  // half width of the neck
  double neck_base;  // where the necklace rests
  double detail;     // line widths and small shapes scale by this
};

// The layers' points on each board and the drawings' offsets from them.
struct Layer {
  Pt closeup, standing;
  Pt offset;  // the drawing's centre relative to the layer point
  Pt on_closeup() const { return {closeup.x + offset.x, closeup.y + offset.y}; }
  Pt on_standing() const { return {standing.x + offset.x, standing.y + offset.y}; }
};
inline const Layer kLens{{374, 585}, {395, 894}, {0, -44}};
inline const Layer kShadow{{374, 615}, {395, 903}, {0, -41}};   // the lid band, above the eyes
inline const Layer kLash{{374, 592}, {395, 895}, {0, -35}};     // the upper lash line
inline const Layer kBlush{{374, 515}, {395, 875}, {0, -55}};
inline const Layer kLips{{374, 415}, {395, 847}, {0, -64}};
inline const Layer kEarring{{372, 455}, {395, 860}, {1, -57}};  // the ear lobes
inline const Layer kNecklace{{370, 155}, {395, 780}, {2, -68}};

Head closeup_head();
Head standing_head();

// The standing figure's body.
struct Body {
  double cx = 392;
  double shoulder_y = 700, shoulder_hw = 80;
  double bust_y = 655, bust_hw = 50;
  double waist_y = 590, waist_hw = 37;
  double hip_y = 520, hip_hw = 58;
  double knee_y = 380, ankle_y = 245, foot_y = 214;
  double leg_dx = 22;             // leg centres at cx -/+ leg_dx
  Pt elbow_l{272, 615}, elbow_r{512, 615};
  Pt hand_l{226, 676}, hand_r{558, 676};
};
inline const Body kBody{};

// The face outline of a head (a closed path), and the part of it below the
// hairline (the window that hair leaves open).
void face_outline(cairo_t* cr, const Head& h);
void face_window(cairo_t* cr, const Head& h);
// The almond of an eye (side -1 left, +1 right), in shared geometry around (x, y).
void eye_shape(cairo_t* cr, double x, double y, int side);

// Draws the whole bare head: skin, ears, eyes with plain irises, brows, nose,
// natural lips and cheeks.
void draw_head(cairo_t* cr, const Head& h, Col skin);

// The hairstyle `n` (row of the hair table) around a head.
struct Sources;
void draw_hair(const Sources& s, cairo_t* cr, const Head& h, size_t row, double clip_bottom);

// The standing figure, without hair or clothes but with a plain slip.
void draw_standing_figure(const Sources& s, cairo_t* cr, Col skin);

// Clothes by category key (dress, gloves, muffler, bag, shoes) and table row,
// drawn on the standing figure; a thumbnail shows one glove or shoe and a
// bag on a short handle.
void draw_wear(const Sources& s, cairo_t* cr, const std::string& key, size_t row, bool thumbnail = false);

// Thumbnails: a card of the side bar, 100 x 100.
inline constexpr int kThumb = 100;
void thumb_card(cairo_t* cr, Col tint);
// The card colour for an item of colour c: c, unless it is too light to show.
Col card_tint(const Sources& s, Col c);

}  // namespace assetgen
