// Sprites: pictures from the texture cache.
//
// A sprite's content size is its picture's pixel size, known the moment the
// sprite is made (the texture cache reads the PNG header at once); the
// pixels may still be decoding, and the sprite draws once they are ready.
// Giving a sprite another picture sets its content size to the new
// picture's size. A picture that cannot be loaded is an empty texture of
// size 0: the sprite draws nothing and cannot be hit.
#pragma once

#include <string>

#include "Node.h"

namespace eng {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture* texture);
    ~Sprite() override;
    bool init(const std::string& fileName);
    bool initWithTexture(Texture* texture);
    const char* kindName() const override { return "Sprite"; }

    // Takes the picture from the texture cache (loading it on first use).
    void setTexture(const std::string& fileName);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The file name of the current picture.
    std::string pictureName() const;

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    Texture* texture_ = nullptr;
};

// Draws a texture over a content rectangle of the given size under a
// node-to-world transform; shared by sprites and buttons.
void drawTextureQuad(DrawContext& ctx, const Affine& world, const Texture* texture, const Size& size,
                     uint8_t opacity);

}  // namespace eng
