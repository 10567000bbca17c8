/*
 * Draws the display tree through an SDL renderer, one frame per render() call. drawObject walks
 * the tree from the stage down, carrying transform, alpha and clip, and passes visible leaves to
 * the routine for their kind, which turns content points into output pixels through box_. Texts,
 * pictures and layers keep their textures in maps between frames, and the frame number stamped on
 * an entry decides when it may be released. While a layer is drawn into its texture, redrawLayer
 * shifts box_ and switches the render target, so the same drawing routines work there unchanged.
 */
#include "platform/Renderer.h"

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/Files.h"

namespace quellon {

// --- Letterbox -------------------------------------------------------------------------------------

Letterbox Letterbox::fit(int outputWidth, int outputHeight) {
    Letterbox b;
    // A size of zero or less counts as 1, so the arithmetic below never starts from an empty
    // output.
    b.outputWidth = std::max(outputWidth, 1);
    b.outputHeight = std::max(outputHeight, 1);
    // The tighter side sets the scale and the other side gets the borders: 960 x 1800 gives min(2,
    // 2.25) = 2, so offsetX is 0 and offsetY is (1800 - 1600) / 2 = 100.
    b.scale = std::min(b.outputWidth / Display::kContentWidth, b.outputHeight / Display::kContentHeight);
    b.offsetX = (b.outputWidth - Display::kContentWidth * b.scale) / 2;
    b.offsetY = (b.outputHeight - Display::kContentHeight * b.scale) / 2;
    return b;
}

// The inverse of toOutput: with scale 2 and offsets 0 and 100, the output pixel (240, 500) is the
// content point (120, 200). Points in a border come out negative or past the content size.
Point Letterbox::toContentUnchecked(float px, float py) const {
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

// The far edges are outside: with scale 2 and offsetY 100, y = 1699.5 gives 799.75 and is
// accepted, while y = 1700 gives 800 and is not.
std::optional<Point> Letterbox::toContent(float px, float py) const {
    Point p = toContentUnchecked(px, py);
    if (p.x < 0 || p.y < 0 || p.x >= Display::kContentWidth || p.y >= Display::kContentHeight) return std::nullopt;
    return p;
}

// --- Renderer --------------------------------------------------------------------------------------

size_t Renderer::TextKeyHash::operator()(const TextKey& k) const {
    // Mixed in 64 bits, also where size_t has 32 (WebAssembly): a shift past its width is undefined.
    const uint64_t mixed = (static_cast<uint64_t>(k.pixelSize) << 1) ^ (k.bold ? 0x9e3779b9u : 0u) ^
                           (static_cast<uint64_t>(k.rgba) << 7) ^ (static_cast<uint64_t>(k.width) << 40) ^
                           (static_cast<uint64_t>(k.height) << 52);
    // Width starts at bit 40 and height at bit 52, so a 32-bit size_t would lose both if the upper
    // half were not folded into the lower. Keys that collide are still told apart by operator==,
    // which compares all fields.
    return std::hash<std::string>()(k.text) ^ static_cast<size_t>(mixed ^ (mixed >> 32));
}

// A null target is accepted: the letterbox then takes the 480 x 800 default and render() returns
// at once.
Renderer::Renderer(Display& display, SDL_Renderer* target) : display_(display), renderer_(target) {
    int w = 480, h = 800;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    targetsSupported_ = renderer_ && SDL_RenderTargetSupported(renderer_);
    SDL_RendererInfo info{};
    // Recorded only where target textures work, because the one use of this flag,
    // drawTranslucentMesh, needs such a texture.
    software_ = targetsSupported_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    box_ = Letterbox::fit(w, h);
}

// If the surface or its renderer cannot be made, an object still comes back, with a null renderer:
// render() then does nothing and savePNG() reports the failure.
std::unique_ptr<Renderer> Renderer::offscreen(Display& display, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    auto r = std::make_unique<Renderer>(display, software);
    // From here on the destructor releases both the surface and the renderer that draws into it.
    r->surface_ = surface;
    r->ownsRenderer_ = true;
    r->box_ = Letterbox::fit(width, height);
    return r;
}

// The order matters: textures belong to the renderer and go before it, and the software renderer
// writes into surface_, which goes last. A window's renderer stays with the caller, who must keep
// it alive until this has run.
Renderer::~Renderer() {
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : imageTextures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [group, layer] : layers_)
        if (layer.texture) SDL_DestroyTexture(layer.texture);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::resize(int outputWidth, int outputHeight) {
    // Pictures and layers need no clearing here: a resized picture has its pixel size in its key,
    // and drawLayer compares a layer's scale and position with the new ones.
    box_ = Letterbox::fit(outputWidth, outputHeight);
    // Texts are rasterised at the output's pixel size: a new scale needs new textures.
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void Renderer::forgetLayers() {
    for (auto& [group, layer] : layers_)
        if (layer.texture) SDL_DestroyTexture(layer.texture);
    // With the entry gone, drawLayer starts from one without a texture, which can match no stamp
    // and so is redrawn.
    layers_.clear();
}

void Renderer::render() {
    if (!renderer_) return;
    // Raised before anything is drawn, so that entries used in this frame carry its number. The
    // layer sweep below depends on that.
    ++frame_;
    // Has to come before the first text lookup, or this frame would still copy textures of the old
    // faces.
    dropTextsOfOldFaces();
    // Only these two counts are per frame; the other statistics keep adding up.
    stats_.drawn = stats_.culled = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the borders stay black
    const Bounds content{0, 0, Display::kContentWidth, Display::kContentHeight};
    setClip(content);
    // Starts at the root's parent, so anything that hangs beside the root is drawn as well. The
    // parent must exist, as it is dereferenced without a check.
    Group* stage = display_.root().parent();
    drawObject(*stage, Transform{}, 1.f, content);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // An offscreen frame is already complete in surface_; only a window has something to present.
    if (!surface_) SDL_RenderPresent(renderer_);
    // A layer not drawn in this frame (its screen went or is covered) gives its texture back.
    for (auto it = layers_.begin(); it != layers_.end();) {
        // The map's keys are group addresses that are compared but not followed here, so the entry
        // of a group that no longer exists simply goes with the others that were not drawn.
        if (it->second.lastFrame == frame_) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = layers_.erase(it);
    }
    if (frame_ % 300 == 0) evictUnused();
}

void Renderer::dropTextsOfOldFaces() {
    // The texts drawn before the fallback face arrived show boxes where it now has glyphs.
    const uint64_t generation = display_.fonts().generation();
    if (generation == fontGeneration_) return;
    // A TextKey says nothing about the generation of the faces, so an old texture would still
    // match its key. That is why the whole map is emptied.
    fontGeneration_ = generation;
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void Renderer::setClip(const Bounds& clip) {
    Point a = box_.toOutput({clip.xMin, clip.yMin});
    Point b = box_.toOutput({clip.xMax, clip.yMax});
    SDL_Rect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(b.x)) - r.x;
    r.h = static_cast<int>(std::ceil(b.y)) - r.y;
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::drawObject(const DisplayObject& object, const Transform& parent, float parentAlpha,
                          const Bounds& clip) {
    if (!object.isVisible) return;
    // Alpha multiplies down the tree, 0.5 within 0.5 giving 0.25, and reaches each leaf
    // separately. Overlapping children of a translucent group therefore show through one another,
    // unless the group is drawn as a layer.
    const float alpha = parentAlpha * object.alpha;
    if (alpha <= 0) return;
    const Transform t = parent.then(object.localTransform());
    if (object.kind() == DisplayObject::Kind::Group) {
        const auto& group = static_cast<const Group&>(object);
        Bounds inner = clip;
        if (auto mask = group.maskBounds()) {
            // The mask is in the group's own points and the clip in content points, hence the
            // transform. Intersecting means that a nested mask can only narrow what its parents
            // allow.
            inner = clip.intersect(t.apply(*mask));
            // Leaves before setClip is called, so the caller's clip still holds for the next
            // sibling.
            if (inner.width() <= 0 || inner.height() <= 0) return;
            setClip(inner);
        }
        // When drawLayer succeeds it may have set the clip to inner, so the clip is put back even
        // for a group without a mask. When it returns false it has changed no clip, and the
        // children are drawn in the usual way.
        if (group.layerBackground() && drawLayer(group, t, alpha, inner)) {
            setClip(clip);
            return;
        }
        for (const auto& child : group.children()) drawObject(*child, t, alpha, inner);
        if (group.hasMask()) setClip(clip);
        return;
    }
    const Bounds box = t.apply(object.localBounds());
    // Both boxes are in content points. A box without width or height counts as culled too,
    // whereas invisible or fully transparent objects returned earlier and are not counted.
    if (!box.intersects(clip) || box.width() <= 0 || box.height() <= 0) {
        ++stats_.culled;
        return;
    }
    ++stats_.drawn;
    switch (object.kind()) {
        case DisplayObject::Kind::Rect: drawRect(static_cast<const Rect&>(object), box, alpha); break;
        case DisplayObject::Kind::Image:
        // A Sprite shares the Image path, so it has to remain a kind of Image for this cast to
        // hold.
        case DisplayObject::Kind::Sprite: drawImage(static_cast<const Image&>(object), t, box, alpha); break;
        case DisplayObject::Kind::Text: drawText(static_cast<const Text&>(object), box, alpha); break;
        case DisplayObject::Kind::Polygon: drawPolygon(static_cast<const Polygon&>(object), t, alpha); break;
        default: break;  // other kinds draw through their own children
    }
}

namespace {
// Keeps fractions of a pixel, unlike setClip. With scale 2 and offsets 0 and 100, the box (10, 20)
// to (30, 60) becomes x 20, y 140, width 40, height 80.
SDL_FRect toPixels(const Letterbox& lb, const Bounds& b) {
    Point a = lb.toOutput({b.xMin, b.yMin});
    Point c = lb.toOutput({b.xMax, b.yMax});
    return {a.x, a.y, c.x - a.x, c.y - a.y};
}
// Scales a colour's own alpha by the inherited one and rounds: 0.5 of 255 is 127.5 and gives 128.
// The clamp keeps an alpha above 1 from overflowing the byte.
Uint8 channel(float alpha, Uint8 a) { return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.f, 1.f) * a)); }
}  // namespace

namespace {
constexpr int kMaxLayerSide = 4096;  // output pixels; a larger layer is drawn as any group
}  // namespace

bool Renderer::drawLayer(const Group& group, const Transform& t, float alpha, const Bounds& clip) {
    // Layers do not nest: redrawLayer ends by setting the render target back to the output, which
    // would cut short an outer layer still being drawn.
    if (!targetsSupported_ || drawingLayer_) return false;
    // The part of the layer on screen, in whole output pixels.
    const Point a = box_.toOutput({clip.xMin, clip.yMin}), b = box_.toOutput({clip.xMax, clip.yMax});
    const int left = static_cast<int>(std::floor(a.x)), top = static_cast<int>(std::floor(a.y));
    const int right = static_cast<int>(std::ceil(b.x)), bottom = static_cast<int>(std::ceil(b.y));
    const int width = right - left, height = bottom - top;
    // True means that the group is dealt with: nothing of it shows, so the caller need not draw
    // the children either.
    if (width <= 0 || height <= 0) return true;
    if (width > kMaxLayerSide || height > kMaxLayerSide) return false;
    const float scaleX = t.sx * box_.scale, scaleY = t.sy * box_.scale;
    const Point origin = box_.toOutput(t.apply(Point{0, 0}));
    // The first use creates an empty entry. The reference stays good while the map grows, as
    // unordered_map does not move its elements.
    CachedLayer& layer = layers_[&group];
    // Marked as used even if the redraw below fails; the entry then has no texture and the next
    // frame tries again.
    layer.lastFrame = frame_;
    const bool sameStamp = layer.texture && layer.stamp == group.layerStamp();
    const bool sameScale = layer.scaleX == scaleX && layer.scaleY == scaleY;
    // Where the texture lies now: moved (and scaled, where the group allows it) as the group
    // was since the texture was drawn. An unscaled copy stays on whole pixels.
    SDL_FRect dst{};
    if (sameStamp && sameScale) {
        // The move since the drawing is rounded to whole pixels: a texture drawn at left 0 with
        // its origin at 10, whose origin is now at 34.6, is copied to x = 25. Texture pixels thus
        // stay aligned with output pixels.
        dst = {static_cast<float>(layer.left + std::lround(origin.x - layer.originX)),
               static_cast<float>(layer.top + std::lround(origin.y - layer.originY)), static_cast<float>(layer.width),
               static_cast<float>(layer.height)};
    } else if (sameStamp && group.layerCopiesScaled) {
        // Scales the texture's corner about the group's origin. With left 0, an old origin of 100,
        // a new one of 120 and a ratio of 1.5, x is 120 + 1.5 * (0 - 100) = -30, and a width of
        // 400 becomes 600.
        const float rx = scaleX / layer.scaleX, ry = scaleY / layer.scaleY;
        dst = {origin.x + rx * (layer.left - layer.originX), origin.y + ry * (layer.top - layer.originY),
               rx * layer.width, ry * layer.height};
    }
    // Tells whether the copy would cover the whole visible part, with half a pixel allowed for
    // rounding. If neither branch above ran, dst.w is still 0 and the test fails, which forces a
    // redraw.
    const bool holds = dst.w > 0 && dst.x <= left + 0.5f && dst.y <= top + 0.5f && dst.x + dst.w >= right - 0.5f &&
                       dst.y + dst.h >= bottom - 0.5f;
    if (!holds) {
        // A layer that only moved or was zoomed is drawn with a margin of half the view around
        // it, so that the next moves copy it; a changed one just over the view, as it may change
        // again at once.
        int marginX = sameStamp ? width / 2 : 0, marginY = sameStamp ? height / 2 : 0;
        // A view 480 wide gets 240 on each side, so the texture is 960 wide. At 2100 the margins
        // would make it 4200, past the limit, so both are dropped and the bare view is drawn.
        if (width + 2 * marginX > kMaxLayerSide || height + 2 * marginY > kMaxLayerSide) marginX = marginY = 0;
        redrawLayer(group, t, layer, left - marginX, top - marginY, width + 2 * marginX, height + 2 * marginY);
        // A missing texture is how redrawLayer reports failure; the caller then draws the children
        // directly.
        if (!layer.texture) return false;
        dst = {static_cast<float>(layer.left), static_cast<float>(layer.top), static_cast<float>(layer.width),
               static_cast<float>(layer.height)};
    }
    // Plain copying needs both a full alpha and a solid background, since otherwise what lies
    // behind the layer has to show through.
    const bool opaque = alpha >= 1 && group.layerBackground()->a == 255;
    SDL_SetTextureBlendMode(layer.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The group's alpha is applied once to the finished picture, as redrawLayer draws the children
    // at alpha 1.
    SDL_SetTextureAlphaMod(layer.texture, channel(alpha, 255));
    // The texture may reach past the view by its margin, and this cuts off what lies outside the
    // mask.
    setClip(clip);
    SDL_RenderCopyF(renderer_, layer.texture, nullptr, &dst);
    ++stats_.drawn;
    return true;
}

void Renderer::redrawLayer(const Group& group, const Transform& t, CachedLayer& layer, int left, int top, int width,
                           int height) {
    // A texture of the right size is reused, so a layer that changes in place does not allocate a
    // new one each time.
    if (layer.texture && (layer.width != width || layer.height != height)) {
        SDL_DestroyTexture(layer.texture);
        layer.texture = nullptr;
    }
    if (!layer.texture) {
        // In the output's own format, so that the copy of each frame converts nothing.
        SDL_RendererInfo info{};
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (surface_) format = surface_->format->format;
        else if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0) format = info.texture_formats[0];
        layer.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
        layer.width = width;
        layer.height = height;
        if (!layer.texture) return;
    }
    if (SDL_SetRenderTarget(renderer_, layer.texture) != 0) {
        // Dropped, because drawLayer would take a remaining texture for a successful redraw.
        SDL_DestroyTexture(layer.texture);
        layer.texture = nullptr;
        return;
    }
    // From here to the reset of this flag there must be no early return: the flag, box_ and the
    // render target all have to be put back together.
    drawingLayer_ = true;
    const Letterbox screen = box_;
    // Output pixel `left` becomes column 0 of the texture: with left -240 and offsetX 0 the offset
    // becomes 240, so content x = 0 is drawn at column 240.
    box_.offsetX -= static_cast<float>(left);
    box_.offsetY -= static_cast<float>(top);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const Color background = *group.layerBackground();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    // What the texture holds, in content points: the children are culled to it.
    const Point a = screen.toContentUnchecked(static_cast<float>(left), static_cast<float>(top));
    const Point b = screen.toContentUnchecked(static_cast<float>(left + width), static_cast<float>(top + height));
    // Worked out with the unshifted letterbox. At scale 1 without offset, left -240 and width 960
    // give x from -240 to 720, so children in the margin are drawn too and are there when the
    // group moves.
    const Bounds held{a.x, a.y, b.x, b.y};
    setClip(held);
    for (const auto& child : group.children()) drawObject(*child, t, 1.f, held);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Restored before the origin is computed below, which has to be in output pixels, as drawLayer
    // compares it with an origin on the output.
    box_ = screen;
    SDL_SetRenderTarget(renderer_, nullptr);
    drawingLayer_ = false;
    const Point origin = box_.toOutput(t.apply(Point{0, 0}));
    // Recorded only once the drawing has succeeded; these values are what drawLayer uses to judge
    // whether, and where, the texture can be copied.
    layer.stamp = group.layerStamp();
    layer.scaleX = t.sx * box_.scale;
    layer.scaleY = t.sy * box_.scale;
    layer.originX = origin.x;
    layer.originY = origin.y;
    layer.left = left;
    layer.top = top;
    ++stats_.layersDrawn;
}


// An opaque colour is filled, not blended: in the software renderer a blended fill of the
// whole screen costs milliseconds, a plain one a fraction of that.
void Renderer::setDrawColor(Color color, float alpha) {
    const Uint8 a = channel(alpha, color.a);
    // Compared after rounding, so an alpha of 0.999 on a solid colour gives 254.7, becomes 255 and
    // still takes the plain fill.
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, a);
}

void Renderer::drawRect(const Rect& rect, const Bounds& box, float alpha) {
    if (rect.fill.a > 0) {
        setDrawColor(rect.fill, alpha);
        SDL_FRect r = toPixels(box_, box);
        SDL_RenderFillRectF(renderer_, &r);
    }
    if (rect.strokeWidth > 0 && rect.stroke.a > 0) {
        setDrawColor(rect.stroke, alpha);
        // The stroke lies inside the box, and its width is in content points, not scaled by the
        // object's transform. Half the box is the limit: a stroke of 3 on a 10 x 4 box becomes
        // min(3, 5, 2) = 2.
        const float s = std::min({rect.strokeWidth, box.width() / 2, box.height() / 2});
        // The left and right sides stop short of the top and bottom ones, so no corner is painted
        // twice, which would show in a translucent stroke.
        const Bounds sides[4] = {{box.xMin, box.yMin, box.xMax, box.yMin + s},
                                 {box.xMin, box.yMax - s, box.xMax, box.yMax},
                                 {box.xMin, box.yMin + s, box.xMin + s, box.yMax - s},
                                 {box.xMax - s, box.yMin + s, box.xMax, box.yMax - s}};
        for (const Bounds& side : sides) {
            SDL_FRect r = toPixels(box_, side);
            SDL_RenderFillRectF(renderer_, &r);
        }
    }
}

// A mesh's own triangles, or a fan of triangles from the first point for a convex polygon.
void Renderer::drawPolygon(const Polygon& polygon, const Transform& t, float alpha) {
    const std::vector<Point>& points = polygon.points();
    if (points.size() < 3 || polygon.fill.a == 0) return;
    const SDL_Color color{polygon.fill.r, polygon.fill.g, polygon.fill.b, channel(alpha, polygon.fill.a)};
    // Shapes without a texture draw in the renderer's blend mode, whatever the last fill left it
    // as: set for this one (the browser's renderer would otherwise draw a translucent band opaque
    // after an opaque rectangle).
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    for (const Point& p : points) {
        const Point out = box_.toOutput(t.apply(p));
        vertices.push_back(SDL_Vertex{{out.x, out.y}, color, {0, 0}});
    }
    std::vector<int> indices = polygon.triangles();
    if (indices.empty())
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    const int count = static_cast<int>(vertices.size());
    for (int i : indices)
        if (i < 0 || i >= count) return;  // a mesh that names a point it lacks draws nothing
    // A single triangle shares no edge, so it skips the detour. If the scratch texture cannot be
    // had, the mesh is drawn directly below.
    if (software_ && color.a < 255 && indices.size() > 3 && drawTranslucentMesh(vertices, indices, color.a)) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// The software renderer fills the pixels along an edge that two triangles share once for each:
// blended, a mesh would show its seams as dotted lines. It is filled opaque into a scratch
// texture over the mesh's box and that is copied once, blended. False when it cannot be.
bool Renderer::drawTranslucentMesh(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, Uint8 alpha) {
    // Reads the first vertex without a check; drawPolygon has already turned away meshes of fewer
    // than three points.
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // The target may be a layer's texture rather than the output, so it is remembered along with
    // its size and clip and restored afterwards.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    int width = 0, height = 0;
    if (target) SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    else SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_Rect clip{0, 0, width, height};
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    // Rounded outwards with one pixel to spare: x from 10.2 to 20.7 gives a left of 10 and a width
    // of 21 - 10 + 1 = 12.
    const SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                       static_cast<int>(std::ceil(maxX) - std::floor(minX)) + 1,
                       static_cast<int>(std::ceil(maxY) - std::floor(minY)) + 1};
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect shown{}, area{};
    // Nothing of the mesh shows. True keeps the caller from drawing it again the direct way.
    if (!SDL_IntersectRect(&box, &clip, &shown) || !SDL_IntersectRect(&shown, &whole, &area)) return true;
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, surface_ ? surface_->format->format : SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (!scratch) return false;
    if (SDL_SetRenderTarget(renderer_, scratch) != 0) {
        SDL_DestroyTexture(scratch);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Cleared to full transparency, so that pixels the mesh does not cover add nothing when the
    // scratch is copied.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The vertices are changed only now, after the last return of false, because the caller draws
    // with the same ones when this fails.
    for (SDL_Vertex& v : vertices) {
        v.position.x -= static_cast<float>(area.x);
        v.position.y -= static_cast<float>(area.y);
        // Fully opaque and unblended, a pixel on a shared edge takes the same colour however often
        // it is filled. The real alpha is applied in the single copy below.
        v.color.a = 255;
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    // The target comes first, because SDL sets a clip rectangle for whichever target is current.
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(scratch, alpha);
    SDL_RenderCopy(renderer_, scratch, nullptr, &area);
    SDL_DestroyTexture(scratch);
    return true;
}

SDL_Texture* Renderer::imageTexture(ImageData& data, int pw, int ph) {
    // Without a requested size, or at the picture's own, the unscaled texture is used. The same
    // goes for areas over 2048 x 2048 = 4,194,304 pixels, where the copy in drawImage does the
    // stretching.
    const bool scaled = pw > 0 && ph > 0 && (pw != data.width || ph != data.height) && pw * ph <= 2048 * 2048;
    // Each drawn size is an entry of its own: a picture with key "a" drawn at 96 x 48 is kept as
    // "a@96x48", next to the plain "a".
    const std::string key = scaled ? data.key + "@" + std::to_string(pw) + "x" + std::to_string(ph) : data.key;
    auto it = imageTextures_.find(key);
    if (it != imageTextures_.end() && it->second.version == data.version) {
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    // The entry holds an older version of the picture; its texture is freed before the assignment
    // below overwrites the pointer.
    if (it != imageTextures_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
    SDL_Texture* texture = nullptr;
    if (scaled) {
        SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
        // SDL stretches only between surfaces of the same pixel format, so data.surface has to be
        // RGBA32 as well; otherwise no texture results and the picture is not drawn.
        if (resized && SDL_SoftStretchLinear(data.surface, nullptr, resized, nullptr) == 0)
            texture = SDL_CreateTextureFromSurface(renderer_, resized);
        if (resized) SDL_FreeSurface(resized);
    } else {
        texture = SDL_CreateTextureFromSurface(renderer_, data.surface);
    }
    ++stats_.imageUploads;
    // A failed upload is stored as null too, so it is not attempted again on each frame, only
    // after the version changes or the entry is evicted.
    imageTextures_[key] = {texture, data.version, frame_};
    return texture;
}

void Renderer::drawImage(const Image& image, const Transform& t, const Bounds& box, float alpha) {
    if (!image.data() || !image.data()->surface) return;
    SDL_FRect dst = toPixels(box_, box);
    // A source box counts in the picture's own pixels, so it needs the unscaled texture; a whole
    // picture takes one resampled to its drawn size.
    SDL_Texture* texture = image.sourceBox()
                               ? imageTexture(*image.data())
                               : imageTexture(*image.data(), static_cast<int>(std::lround(dst.w)),
                                              static_cast<int>(std::lround(dst.h)));
    if (!texture) return;
    // Opaque pictures shown whole are copied, not blended: the background costs a copy.
    const bool opaque = image.data()->opaque && alpha >= 1;
    // Images with the same key and size share a texture, so the blend mode and modulation left by
    // the previous one have to be set anew for each copy.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, channel(alpha, 255));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_Rect src{};
    const SDL_Rect* srcPtr = nullptr;
    if (const auto& s = image.sourceBox()) {
        src = {static_cast<int>(s->xMin), static_cast<int>(s->yMin), static_cast<int>(s->width()),
               static_cast<int>(s->height())};
        srcPtr = &src;
        if (const auto& place = image.placement()) {
            // The piece stands at `place` inside the image's unanchored box.
            const Bounds local = image.localBounds();
            // With the image's box starting at x = -50 and a place from 10 to 40, the piece runs
            // from -40 to -10 before the transform is applied.
            const Bounds piece{local.xMin + place->xMin, local.yMin + place->yMin, local.xMin + place->xMax,
                               local.yMin + place->yMax};
            dst = toPixels(box_, t.apply(piece));
        }
    }
    SDL_RenderCopyF(renderer_, texture, srcPtr, &dst);
}

Renderer::CachedText* Renderer::textTexture(const Text& text, int width, int height) {
    // Rasterised at output size: a text of size 18 at scale 1.5 is drawn at 27 pixels. The floor
    // of 1 covers very small outputs.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.size() * box_.scale)));
    const Color& c = text.color;
    // The key holds the text's own colour and alpha but not the alpha inherited from its parents,
    // so a fading group reuses one texture and drawText modulates it.
    const uint32_t rgba = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    TextKey key{Fonts::isBold(text.font()), pixelSize, rgba, width, height, text.text()};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastFrame = frame_;
        // The pointer survives insertions into the map but not the removal of its entry, so it is
        // good only until the texts are cleared or evicted.
        return &it->second;
    }
    CachedText cached;
    cached.lastFrame = frame_;
    {
        SDL_Surface* s = display_.fonts().render(key.text, text.font(), pixelSize, {c.r, c.g, c.b, c.a});
        // Zero for width and height means the text's own size. If the resampling fails, s ends up
        // null and the entry gets no texture.
        if (s && width > 0 && height > 0) {
            SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, s->format->format);
            if (resized && SDL_SoftStretchLinear(s, nullptr, resized, nullptr) != 0) {
                SDL_FreeSurface(resized);
                resized = nullptr;
            }
            SDL_FreeSurface(s);
            s = resized;
        }
        if (s) {
            cached.texture = SDL_CreateTextureFromSurface(renderer_, s);
            cached.width = s->w;
            cached.height = s->h;
            SDL_FreeSurface(s);
            if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        }
    }
    ++stats_.textRasterised;
    // Stored even without a texture, so a text that could not be rasterised is not tried again on
    // each frame.
    return &texts_.emplace(std::move(key), cached).first->second;
}

void Renderer::drawText(const Text& text, const Bounds& box, float alpha) {
    // The texture at its own size is fetched first even for a scaled text, since its measurements
    // show whether a resampled one is needed.
    CachedText* cached = textTexture(text);
    if (!cached || !cached->texture) return;
    // Drawn at its own pixel size on whole pixels, so glyphs stay crisp; a scaled text (xScale)
    // is drawn from a copy resampled once to its box.
    Point at = box_.toOutput({box.xMin, box.yMin});
    const float expectW = box.width() * box_.scale, expectH = box.height() * box_.scale;
    // Small differences come from rounding and are ignored: 120.4 expected against 121 is drawn as
    // it is, while 180 against 120 calls for a resampled copy.
    if (std::abs(expectH - cached->height) > 1.5f || std::abs(expectW - cached->width) > 1.5f) {
        const int w = static_cast<int>(std::lround(expectW)), h = static_cast<int>(std::lround(expectH));
        // A scaled text that rounds to nothing, or exceeds 4096 pixels on a side, is not drawn at
        // all.
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
        cached = textTexture(text, w, h);
        if (!cached || !cached->texture) return;
    }
    SDL_SetTextureAlphaMod(cached->texture, channel(alpha, 255));
    SDL_FRect dst{std::round(at.x), std::round(at.y), float(cached->width), float(cached->height)};
    SDL_RenderCopyF(renderer_, cached->texture, nullptr, &dst);
}

void Renderer::evictUnused() {
    // Once the caches grow large, texts and pictures not drawn for 300 frames (10 s) give their
    // textures back; a screen's worth of rows stays cached while it scrolls.
    constexpr size_t kKeepTexts = 4000, kKeepImages = 1000;
    // Stops as soon as the map is back at its limit. The order is the map's own, not by age, so
    // some old entries may stay until a later pass.
    for (auto it = texts_.begin(); texts_.size() > kKeepTexts && it != texts_.end();) {
        if (frame_ - it->second.lastFrame > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = imageTextures_.begin(); imageTextures_.size() > kKeepImages && it != imageTextures_.end();) {
        if (frame_ - it->second.lastFrame > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = imageTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads surface_ directly, which is why a window has nothing to give. Coordinates outside the
// surface also return nothing.
std::optional<Color> Renderer::pixel(int px, int py) const {
    if (!surface_ || px < 0 || py < 0 || px >= surface_->w || py >= surface_->h) return std::nullopt;
    // The pitch counts bytes, so the row is found through a byte pointer; the cast to Uint32 below
    // relies on offscreen() making surfaces of 32 bits per pixel.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + py * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[px];
    Color c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool Renderer::savePNG(const std::string& path, std::string* reason) {
    if (!renderer_) {
        if (reason) *reason = "no renderer";
        return false;
    }
    SDL_Surface* shot = surface_;
    SDL_Surface* read = nullptr;
    if (!shot) {
        // A window's pixels are read back into a buffer sized from box_, so resize() must have
        // been called for the window's current size.
        read = SDL_CreateRGBSurfaceWithFormat(0, box_.outputWidth, box_.outputHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!read || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, read->pixels, read->pitch) != 0) {
            if (reason) *reason = SDL_GetError();
            if (read) SDL_FreeSurface(read);
            return false;
        }
        shot = read;
    }
    // Written under a new hidden name and renamed into place, so a symbolic link planted under
    // the picture's name is replaced, never followed.
    std::string encodeError;
    auto encode = [&](int fd) {
        // Closing the stream closes its descriptor as well, so it works on a duplicate and leaves
        // the caller's fd open.
        int own = ::dup(fd);
        std::FILE* file = own >= 0 ? ::fdopen(own, "wb") : nullptr;
        if (!file) {
            // When fdopen fails it has not taken over the duplicate, which is therefore closed
            // here.
            if (own >= 0) ::close(own);
            return false;
        }
        SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
        if (!out) {
            std::fclose(file);
            encodeError = SDL_GetError();
            return false;
        }
        // The 0 leaves the stream open after encoding, so that it is closed below, where the
        // result can be checked.
        bool encoded = IMG_SavePNG_RW(shot, out, 0) == 0;
        if (!encoded) encodeError = IMG_GetError();
        // The close stands first so that it runs even when the encoding failed; the other way
        // round, && would skip it and leave the file open.
        return SDL_RWclose(out) == 0 && encoded;  // the close flushes what is buffered
    };
    ReplaceOutcome saved = replaceFileWith(path, encode, false);
    bool ok = saved.ok;
    // The encoder's message is preferred, being the cause; the general reason serves when the
    // failure lay elsewhere.
    if (!ok && reason) *reason = encodeError.empty() ? saved.reason : encodeError;
    // Freed only now, because encode reads from it through `shot` while the file is being written.
    if (read) SDL_FreeSurface(read);
    return ok;
}

}  // namespace quellon
