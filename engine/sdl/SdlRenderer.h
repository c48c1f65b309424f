// The renderer on SDL2's 2D renderer: the same code draws into a desktop
// window and, headless, into a software surface that `shot` writes out.
// Textures are uploaded on first draw, within a per-frame time budget
// (pictures over the budget are drawn from the next frame on). On the
// offscreen surface, fills, turned triangles and upright copies are drawn
// by our own code with SDL's arithmetic (SdlRendererBlit.h), the same
// pixels in less time; what that code does not cover goes to SDL.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Renderer.h"

namespace eng {

class ScaleCache;
class SdlTexture;

class SdlRenderer : public Renderer {
public:
    // Draws through an existing SDL renderer (a window's); not owned.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Draws into a new software surface of this pixel size, owned.
    static SdlRenderer* createOffscreen(int width, int height);
    ~SdlRenderer() override;

    int outputWidth() const override;
    int outputHeight() const override;
    void beginFrame() override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void endFrame() override;
    void setClip(const Rect* windowPixels) override;
    int drawCalls() const override { return drawCalls_; }
    bool prepare(const Texture* texture) override;
    // Uploads as many rows of the picture as fit what is left of the
    // frame's budget, at the rate uploads have gone so far.
    void warm(const Texture* texture) override;
    // Touches the memory of a large picture's texture while it decodes.
    void expect(const Texture* texture) override;
    // Warming (and expect) stops short of the budget where the frame's
    // own time runs out first (not with spread uploads).
    void capWarming(double seconds) override;
    Affine windowToDevice() const override;

    // Bytes the software renderer may keep in stretched copies of pictures
    // drawn again and again at one size (see ScaleCache).
    void setScaleCacheBudget(size_t bytes);
    size_t scaleCacheBytes() const;

    // Seconds of texture upload allowed per frame (negative: no limit).
    void setUploadBudget(double seconds) { uploadBudget_ = seconds; }
    // Spread uploads (the browser's, where one screen's picture can take
    // 20 ms of a frame to upload): a picture drawn before it is uploaded
    // goes up a band at a time within the frame's budget, as one warmed
    // ahead does, and is drawn from the frame its last band is in; until
    // then the frame draws without it, as it does any picture over the
    // budget. Every frame carries on with such pictures, drawn or not, until
    // they are in. The budget is shared with the main thread's decoding
    // (TextureCache::lastDecodeSeconds): uploads get what it left, and a
    // quarter at least. Off by default: the whole picture goes up when first
    // drawn, within a budget of its own.
    void setSpreadUploads(bool on) { spreadUploads_ = on; }
    // Pictures drawn before they were uploaded whose last band is not in yet.
    size_t partialUploads() const { return partial_.size(); }
    // Carries on with those between frames (a browser's idle time), as the
    // next frame would, within `seconds` and the frame's budget. True while
    // some are left.
    bool uploadBetweenFrames(double seconds);
    double uploadBudget() const { return uploadBudget_; }
    SDL_Renderer* sdl() const { return renderer_; }
    // The offscreen surface (null for a window).
    SDL_Surface* surface() const { return surface_; }
    // Writes what was drawn last to a PNG file; false on failure, with why.
    bool writePng(const std::string& path, std::string* why = nullptr) const;

private:
    // The budget warming may spend up to, in this frame.
    double warmBudget() const;
    // The renderer's texture, uploaded now if the frame's budget allows; null otherwise.
    SDL_Texture* upload(const Texture* texture);
    // The renderer's texture for a picture, made (empty) if there is none.
    SdlTexture* textureFor(const Texture* texture);
    // Copies the next `count` rows of the picture's pixels into its texture;
    // the decoded pixels go once every row is in.
    void uploadRows(const Texture* texture, SdlTexture& t, int count);
    // The texture to draw a picture's quad from: its stretched copy where one is kept.
    SDL_Texture* stretched(const Texture* texture, SDL_Texture* sdlTexture, const Vertex* vertices, int vertexCount,
                           const int* indices, int indexCount);
    // Spread uploads: carries on with the pictures partly uploaded, and
    // lets go of those that are in (or that nothing else holds any more).
    void continuePartialUploads();

    // Blends an untextured rectangle of one colour into the offscreen
    // surface as SDL would; false where SDL must draw it.
    bool fillOffscreen(const Vertex* vertices, int vertexCount, BlendMode blend);
    // Draws a textured draw's turned triangles into the offscreen surface
    // as SDL would (see SdlRendererBlit.h); false where SDL must draw it all.
    // Stretches an upright picture into the offscreen surface as SDL's
    // copy would (see SdlRendererBlit.h); false where SDL must copy it.
    bool copyOffscreen(SDL_Texture* sdlTexture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend);
    bool blitOffscreen(SDL_Texture* sdlTexture, const Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool owned_ = false;
    int drawCalls_ = 0;
    double uploadBudget_ = kFrameUploadBudget;
    double uploadedSeconds_ = 0;
    double decodedSeconds_ = 0;  // of the budget, spent decoding (spread uploads)
    double warmingCap_ = -1;     // of the budget, what warming may reach this frame (negative: all of it)
    double secondsPerByte_ = 1e-9;      // copying rows, as measured (1 GB/s to begin with)
    double secondsPerMadeByte_ = 1e-9;  // making a texture, as measured
    bool clipped_ = false;
    bool spreadUploads_ = false;
    std::vector<const Texture*> partial_;  // retained while their bands go up
    std::unique_ptr<ScaleCache> scaleCache_;  // software renderers only
};

// Writes straight RGBA pixels (rows from the top) to a PNG file; false on
// failure, with why. The file is opened as platform/Files.h opens it: a FIFO
// with nothing reading it is refused, not waited on.
bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch,
                  std::string* why = nullptr);

}  // namespace eng
