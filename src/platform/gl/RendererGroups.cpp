// The walk of the display tree, and objects drawn as groups: rendered into
// an offscreen picture, then composited with their filters, mask, clip and
// blend mode.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

// A leaf can blend directly and carry its filters in its tint. A container cannot: its children
// overlap, and each would be blended or filtered on its own instead of as one picture. A turned
// scroll rectangle needs a group because the scissor clips only upright boxes.
bool Renderer::Impl::needsGroup(const DisplayObject& o) const {
    if (o.mask()) return true;
    if (o.scrollRect() && !axisAligned(o.contentToParent())) return true;
    if (o.isContainer())
        return o.blendMode() == BlendMode::LAYER || (o.blendMode() != BlendMode::NORMAL && o.blendMode() != BlendMode::SHADER) ||
               !o.filters().empty();
    return !isDirectBlend(o.blendMode());
}

// Draws o's own content first and then its children in order, so later children lie on top. It
// looks at neither o's visibility nor its mask, clip or blend mode; drawNode and drawGroup deal
// with those before calling it.
void Renderer::Impl::drawInside(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct,
                                BlendMode leafBlend, const FilterList& leafFilters) {
    switch (o.kind()) {
        case DisplayKind::BITMAP:
            drawBitmap(static_cast<const Bitmap&>(o), m, alpha, leafBlend, tintFor(ct, leafFilters));
            break;
        case DisplayKind::TILEMAP:
            drawTilemap(static_cast<const Tilemap&>(o), m, alpha, leafBlend, tintFor(ct, leafFilters));
            break;
        case DisplayKind::SHAPE:
            drawGraphics(static_cast<const Shape&>(o).graphics(), m, alpha, leafBlend, tintFor(ct, leafFilters));
            break;
        case DisplayKind::SPRITE:
            // No blend mode or filters are passed on: a container with filters or a blend mode
            // that matters has become a group, and they apply at its composite.
            drawGraphics(static_cast<const Sprite&>(o).graphics(), m, alpha, BlendMode::NORMAL, tintFor(ct, {}));
            break;
        case DisplayKind::OBJECT:
            if (o.hasEventListener(Event::RENDER_OPENGL)) drawCustom(o, m, alpha);
            break;
        default:
            break;
    }
    if (o.isContainer()) {
        for (const auto& c : static_cast<const DisplayObjectContainer&>(o).children()) {
            if (redrawThroughFrame) return;  // this frame is drawn again
            Matrix cm = c->contentToParent();
            // The child's own placement applies first, then the way from its parent to the target.
            cm.concat(m);
            drawNode(*c, cm, alpha, ct);
        }
    }
}

// Multiplies in what the ancestors pass down, then chooses between a group and drawing directly.
// Masks are skipped here because they show only through the object they mask, in drawGroup.
void Renderer::Impl::drawNode(const DisplayObject& o, const Matrix& m, double parentAlpha, const ColorTransform& parentCT) {
    if (redrawThroughFrame || !o.visible() || o.isMask()) return;
    double alpha = parentAlpha * o.alpha();
    if (alpha <= 0 && o.blendMode() != BlendMode::ERASE) return;
    ColorTransform ct = o.colorTransform();
    ct.concat(parentCT);
    if (needsGroup(o)) {
        drawGroup(o, m, alpha, ct);
        return;
    }
    IRect saved = scissor;
    bool clip = false;
    if (o.scrollRect()) {
        clip = true;
        Rectangle tr = m.transformRect(*o.scrollRect());
        // Rounds the edges, not the width, so that neighbouring clips meet: x = 10.4 and width
        // 10.4 give the columns 10 to 21, where a rounded width would stop at 20.
        IRect r{static_cast<int>(std::lround(tr.x)), static_cast<int>(std::lround(tr.y)),
                  static_cast<int>(std::lround(tr.right())) - static_cast<int>(std::lround(tr.x)),
                  static_cast<int>(std::lround(tr.bottom())) - static_cast<int>(std::lround(tr.y))};
        // Intersecting keeps an ancestor's clip in force; both ways out below put the saved one
        // back.
        setScissor(scissor.intersect(r));
        if (scissor.empty()) {
            setScissor(saved);
            return;
        }
    }
    drawInside(o, m, alpha, ct, o.blendMode(), o.filters());
    if (clip) setScissor(saved);
}

// Pictures have the size of the outer target, so m and pixel positions hold unchanged in them, and
// only region is cleared, drawn and composited. A group inside the group comes back here through
// drawInside and takes pictures of its own.
void Renderer::Impl::drawGroup(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct) {
    Rectangle bounds = o.boundsThrough(m);
    IRect region = outerPixels(bounds);
    // A pixel of margin on each side: bounds from 10.2 to 20.6 become the columns 10 to 21, then 9
    // to 22.
    region.x -= 1;
    region.y -= 1;
    region.w += 2;
    region.h += 2;
    region = region.intersect(scissor);
    if (region.empty()) return;
    // The waiting vertices belong to the outer target and must be drawn before another is bound.
    flush();
    ++building.groups;
    Target outer = target;
    IRect outerScissor = scissor;
    Target picture = acquire(outer.w, outer.h);
    bindTarget(picture);
    scissor = region;
    applyScissor();
    // The picture comes from a pool and may hold an earlier group's pixels; those outside region
    // stay, which is why the composite keeps to region.
    clearTarget(0, 0, 0, 0);
    // Inside the group the object draws plainly; its own effects come at the composite.
    bool clipRect = o.scrollRect().has_value();
    if (clipRect && axisAligned(o.contentToParent())) {
        Rectangle tr = m.transformRect(*o.scrollRect());
        setScissor(scissor.intersect(IRect{static_cast<int>(std::lround(tr.x)), static_cast<int>(std::lround(tr.y)),
                                           static_cast<int>(std::lround(tr.right())) - static_cast<int>(std::lround(tr.x)),
                                           static_cast<int>(std::lround(tr.bottom())) - static_cast<int>(std::lround(tr.y))}));
    }
    ColorTransform identity;
    // Full alpha and no colour change here, since both apply once to the finished picture. Two
    // overlapping opaque children at alpha 0.5 then show as one half-transparent picture, not as
    // 0.75 where they overlap.
    drawInside(o, m, 1.0, identity, BlendMode::NORMAL, FilterList{});
    flush();

    Target maskPicture;
    bool hasMask = false;
    if (o.mask() || (clipRect && !axisAligned(o.contentToParent()))) {
        maskPicture = acquire(outer.w, outer.h);
        bindTarget(maskPicture);
        scissor = region;
        applyScissor();
        clearTarget(0, 0, 0, 0);
        if (o.mask()) {
            const DisplayObject& mk = *o.mask();
            // The mask stands where its own place in the tree puts it, independent of o's matrix.
            Matrix mm = mk.contentToRoot();
            mm.concat(rootToTarget);
            // Calls drawInside because drawNode would skip an object that is a mask.
            drawInside(mk, mm, 1.0, identity, BlendMode::NORMAL, FilterList{});
        } else {
            Shape rect;
            const Rectangle& sr = *o.scrollRect();
            rect.graphics().beginFill(0xFFFFFF);
            rect.graphics().drawRect(sr.x, sr.y, sr.width, sr.height);
            drawInside(rect, m, 1.0, identity, BlendMode::NORMAL, FilterList{});
            // Meshes are cached by address and this shape is about to go; a later Graphics at the
            // same address could otherwise find its entry. The vertices are already in the batch.
            meshes.erase(&rect.graphics());
        }
        flush();
        hasMask = true;
    }

    bindTarget(outer);
    scissor = outerScissor;
    Tint tint = tintFor(ct, o.filters());
    composite(picture, hasMask ? &maskPicture : nullptr, region, alpha, tint, o.blendMode());
    release(picture);
    if (hasMask) release(maskPicture);
}

// Draws region of src onto the bound target in one draw. The colour matrix, alpha and mask go to
// the shader, and so does the blend mode when GL's fixed blending cannot express it.
void Renderer::Impl::composite(const Target& src, const Target* mask, const IRect& region, double alpha,
                               const Tint& tint, BlendMode blend) {
    flush();
    Target dstCopy;
    bool complex = !isDirectBlend(blend);
    if (complex) {
        // The shader needs the pixels under the group, and GL leaves sampling the texture being
        // drawn into undefined, so region is copied out first.
        dstCopy = acquire(target.w, target.h);
        glBindTexture(GL_TEXTURE_2D, dstCopy.tex);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        // GL counts rows from the bottom in a flipped target: with a height of 480, a region at y
        // = 100, 50 high, starts at row 330. It lands at the same place in the copy.
        const int y = target.flipped ? target.h - region.y - region.h : region.y;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, region.x, y, region.x, y, region.w, region.h);
    }
    if (!useCompositeProgram()) {
        if (complex) release(dstCopy);
        return;
    }
    setProjection(cProj);
    glUniform2f(cSize, static_cast<float>(target.w), static_cast<float>(target.h));
    glUniform2f(cFlip, target.flipped ? -1.0f : 1.0f, target.flipped ? 1.0f : 0.0f);
    glUniform1i(cSrc, 0);
    glUniform1i(cMask, 1);
    glUniform1i(cDst, 2);
    glUniform1f(cHasMask, mask ? 1.0f : 0.0f);
    glUniform1f(cMode, compositeMode(blend));
    glUniform1f(cUseCM, tint.useMatrix ? 1.0f : 0.0f);
    auto cm = tint.matrix.columnMajor();
    glUniformMatrix4fv(cCM, 1, GL_FALSE, cm.data());
    glUniform4fv(cCMOff, 1, tint.matrix.off.data());
    const VColor color = vertexColor(alpha, tint);
    // The colour is premultiplied, so the alpha meant for after the matrix scales all four
    // channels alike.
    glUniform4f(cColor, color[0] * color[4], color[1] * color[4], color[2] * color[4], color[3] * color[4]);
    glActiveTexture(GL_TEXTURE2);
    // Units without a picture get the white texture, so no sampler is left with whatever was bound
    // before. Unit 0 comes last and stays active for the batches.
    glBindTexture(GL_TEXTURE_2D, complex ? dstCopy.tex : whiteTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask ? mask->tex : whiteTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.tex);
    if (complex) {
        // The shader's result already includes the target's old pixels, so it replaces them.
        glDisable(GL_BLEND);
        blendKnown = false;
    } else {
        applyBlend(blend);
    }
    IRect savedScissor = scissor;
    // region was cut to the outer clip before, but the intersection also holds for a caller that
    // passes a larger one.
    scissor = scissor.intersect(region);
    applyScissor();
    const float x0 = static_cast<float>(region.x), y0 = static_cast<float>(region.y);
    const float x1 = static_cast<float>(region.x + region.w), y1 = static_cast<float>(region.y + region.h);
    const float quadPos[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
    streamVertices(quadPos, sizeof quadPos);
    enableAttribs(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++building.drawCalls;
    ++building.quads;
    scissor = savedScissor;
    stateValid = false;  // the main program must be bound again
    if (complex) release(dstCopy);
}

}  // namespace platform::display
