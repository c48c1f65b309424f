// The model: one girl drawn twice, as the make-up board's face close-up and as
// the standing doll of the dress-up and final boards, in one style (a round
// face, big eyes, a small nose and mouth).
//
// The make-up pictures (lenses, shadow, lashes, blusher, lips, earrings,
// necklaces) are single files laid on both heads, each centred on its own
// layer's point, at the same scale. So both heads share the across-the-face
// geometry exactly (FaceShared). Up and down they cannot: the layer points
// put, for instance, the lips 123 units further below the eyes on the
// close-up than on the doll. Each head is therefore built from the doll's
// features (standing_head) and the fixed layer points (closeup_head follows);
// the close-up takes the longer lower face and neck that this leaves, with its
// necklace lying where the neck flares into the shoulders.
//
// Pictures that touch the eye see the two heads' eyes at slightly different
// heights: the doll's eye sits Layer::eye_shift units above the close-up's in
// the shadow and lash pictures. Their drawings stay off both eyes.
//
// For other screens (the selection cards): draw_standing_figure, draw_wear and
// draw_hair(standing_head()) draw the bride in design units inside
// kStandingBounds; draw_head and draw_hair(closeup_head()) draw the close-up.
#pragma once

#include "gfx.h"

#include <string>

namespace assetgen {

// Across the face, shared by both heads (design units).
struct FaceShared {
  double eye_dx = 68;     // eye centres at cx -/+ eye_dx
  double eye_w = 74, eye_h = 43;
  double iris_r = 19.5;
  double cheek_dx = 84;   // blusher centres
  double ear_dx = 139;    // ear lobes
  double lip_w = 52, lip_h = 23;
  double hw = 136;        // half width of the face at the cheekbones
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
  double brow;       // the brows' middle
  double neck_flare; // where the neck starts to widen into the shoulders
  Pt flare_end;      // where its side meets the shoulder (x from the centre line)
  double jaw = 1;    // how full the jaw stays below the ears (1 the doll's round face)
  bool closeup = false;  // the make-up board's head, in a robe; else the standing doll's
};

// The layers' points on each board and the drawings' offsets from them.
struct Layer {
  Pt closeup, standing;
  Pt offset;  // the drawing's centre relative to the layer point
  Pt on_closeup() const { return {closeup.x + offset.x, closeup.y + offset.y}; }
  Pt on_standing() const { return {standing.x + offset.x, standing.y + offset.y}; }
};
// The offsets put the doll's eyes at 838, her lips at 785, cheeks 812, ear
// lobes 806 and neck base 712; the close-up's features follow from the layer
// points (eyes 529, lips 353, cheeks 452, lobes 401, necklace 87).
inline const Layer kLens{{374, 585}, {395, 894}, {0, -56}};     // drawn around the close-up's eyes
inline const Layer kShadow{{374, 615}, {395, 903}, {0, -86}};   // idem; the doll's eyes 21 higher
inline const Layer kLash{{374, 592}, {395, 895}, {0, -63}};     // idem; the doll's eyes 6 higher
inline const Layer kBlush{{374, 515}, {395, 875}, {0, -63}};
inline const Layer kLips{{374, 415}, {395, 847}, {0, -62}};
inline const Layer kEarring{{372, 455}, {395, 860}, {1, -54}};  // the ear lobes
inline const Layer kNecklace{{370, 155}, {395, 780}, {2, -68}};
// Where the doll's eyes fall in a picture of layer `a` drawn around the
// close-up's eyes: this many units above them.
inline double eye_shift(const Layer& a) {
  return (kLens.standing.y - a.standing.y) - (kLens.closeup.y - a.closeup.y);
}

Head closeup_head();
Head standing_head();

// The standing figure's body: a doll standing at ease, arms hanging loose a
// little away from her sides, feet on the dress-up board's floor.
struct Body {
  double cx = 395;
  double shoulder_y = 688, shoulder_hw = 74;
  double bust_y = 640, bust_hw = 48;
  double waist_y = 572, waist_hw = 35;
  double hip_y = 494, hip_hw = 56;
  double knee_y = 300, ankle_y = 146, foot_y = 104;  // foot_y: the soles
  double leg_dx = 21;             // leg centres at cx -/+ leg_dx at the ankles
  Pt shoulder_l{331, 676}, shoulder_r{459, 676};  // the arms' roots
  Pt elbow_l{309, 566}, elbow_r{481, 566};
  Pt hand_l{294, 462}, hand_r{496, 462};      // the wrists; the hands hang below
};
inline const Body kBody{};
// What the dressed doll with any hairstyle covers, in design units (y up).
inline const Box kStandingBounds{165, 100, 625, 1006};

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

// The standing figure, without hair or clothes (every dress covers her
// plain leotard).
void draw_standing_figure(const Sources& s, cairo_t* cr, Col skin);

// Both arms of the standing figure as one path, hands included, grown by
// `grow` units all round: clothes and hair that lie behind the arms cut it out.
void arms_outline(cairo_t* cr, double grow = 0);
// The torso from the shoulders to the hips, grown likewise.
void torso_outline(cairo_t* cr, double grow = 0);
// A head's neck, widening into the shoulders and continuing straight down
// below them, grown by `grow`: what hair and veils behind her leave open.
void neck_outline(cairo_t* cr, const Head& h, double grow = 0);
// The legs, feet included (side -1 left, +1 right, 0 both), grown likewise:
// shoes are the feet's outline cut below their top edge.
void legs_outline(cairo_t* cr, int side, double grow = 0);

// Clothes by category key (dress, gloves, muffler, bag, shoes) and table row,
// drawn on the standing figure; a thumbnail shows one glove (flat, fingers
// spread) or one shoe (from the side) around the origin instead, and the
// bag without the hand holding it. Callers fit thumbnails by their ink.
void draw_wear(const Sources& s, cairo_t* cr, const std::string& key, size_t row, bool thumbnail = false);

// Thumbnails: a card of the side bar, 100 x 100.
inline constexpr int kThumb = 100;
void thumb_card(cairo_t* cr, Col tint);
// The card colour for an item of colour c: c, unless it is too light to show.
Col card_tint(const Sources& s, Col c);

}  // namespace assetgen
