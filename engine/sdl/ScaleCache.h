// Stretched copies of pictures for SDL's software renderer.
//
// The software renderer stretches a picture drawn at another size than its
// own on every draw, through a temporary surface. A picture drawn at the
// same size on screen frame after frame (a background at 1080x1920, say) is
// stretched once into a copy of that size, which is then drawn 1:1: the
// same stretch SDL does (its linear stretch of the whole picture into a
// surface of the drawn size), so the same pixels. A copy is made on the
// second frame in a row that draws the picture at that size (one new
// texture a frame, the others later), so what changes size every frame (a
// flip) keeps the direct path. Copies stay within a byte budget (three
// screens by default), the least recently drawn going first, but never one
// drawn this frame or the last (what does not fit beside those keeps the
// direct path); one pushed out for a copy of its size lends it its texture.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "core/Renderer.h"
#include "core/Texture.h"

namespace eng {

class ScaleCache;

// What the SDL renderer keeps for an uploaded picture: its texture, and
// the stretched copies made of it.
class SdlTexture : public RendererTexture {
public:
    explicit SdlTexture(SDL_Texture* t, int height = 0) : texture(t), rows(height) {}
    ~SdlTexture() override;
    SDL_Texture* texture;
    // Rows of the picture in the texture so far, from the top: a picture
    // warmed ahead is uploaded a band at a time and drawn once complete.
    int rows = 0;
    int rowsUploaded = 0;
    bool complete() const { return rowsUploaded >= rows; }

    struct Copy {
        SDL_Texture* texture;
        int width, height;
        long lastDrawn;
    };
    std::vector<Copy> copies;
    std::weak_ptr<struct ScaleBook> book;  // the cache that made the copies
};

// The cache's records, shared with the textures so either may go first.
struct ScaleBook {
    std::set<SdlTexture*> holders;
    std::map<std::tuple<SdlTexture*, int, int>, long> seen;  // frame a size was last drawn without a copy
    size_t bytes = 0;
    void forget(SdlTexture* t);
};

class ScaleCache {
public:
    // By default three screens' worth, and at least 16 MiB: a board's
    // pictures at one size, with room for most of the next board's. Since
    // copies drawn in the last two frames are never pushed out, a fourth
    // screen bought no shorter frames, only 8 MiB more at 1080x1920.
    static size_t defaultBudget(int outputWidth, int outputHeight) {
        return std::max(size_t(16) << 20, size_t(3) * 4 * size_t(outputWidth) * size_t(outputHeight));
    }

    ScaleCache(SDL_Renderer* renderer, size_t budget) : renderer_(renderer), budget_(budget) {}
    ~ScaleCache();  // frees every copy while its renderer is still there
    ScaleCache(const ScaleCache&) = delete;
    ScaleCache& operator=(const ScaleCache&) = delete;

    void setBudget(size_t bytes) { budget_ = bytes; }
    size_t bytes() const { return book_->bytes; }
    void beginFrame() {
        ++frame_;
        madeThisFrame_ = false;
    }

    // The copy of `texture` stretched to width x height to draw 1:1 instead
    // (made now if it is due), or null: draw the picture itself.
    SDL_Texture* copyFor(SdlTexture& texture, int width, int height);

    // The size SDL's software renderer blits a draw to when it is one
    // upright quad of the whole picture (as sprites draw): false otherwise.
    static bool blitSize(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, int* width,
                         int* height);

private:
    SDL_Texture* stretch(SDL_Texture* source, int width, int height, SDL_Texture* reuse);
    SDL_Texture* takeEvictable(int width, int height);
    bool roomFor(size_t bytes) const;
    void evictFor(size_t bytes);

    SDL_Renderer* renderer_;
    std::shared_ptr<ScaleBook> book_ = std::make_shared<ScaleBook>();
    size_t budget_;
    long frame_ = 0;
    bool madeThisFrame_ = false;  // a copy in a texture of its own
};

}  // namespace eng
