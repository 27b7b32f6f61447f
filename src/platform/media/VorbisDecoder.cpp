/*
 * Decodes Ogg Vorbis through libvorbisfile, from a stdio file or from a shared byte buffer served
 * by the three mem* callbacks. The constructor opens the source, turns a failure into an exception
 * and caches channels, rate and length. Reads, seeks and tells then go through the one
 * OggVorbis_File in Impl and share its read position, so decodeAll continues from wherever an
 * earlier read or seek left it. Call that on a new decoder, or after seekFrame(0), to get the
 * stream from its start.
 */
#include "platform/media/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform::media {

namespace {

struct MemoryStream {
    VorbisDecoder::Bytes bytes;
    std::size_t pos = 0;
};

// Counts in elements of `size` bytes, as fread does, and returns 0 at the end. With 100 bytes
// left, a request for 8500 elements of size 1 copies 100 and returns 100. The subtraction cannot
// wrap, because memSeek keeps `pos` within the buffer.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    std::size_t left = m->bytes->size() - m->pos;
    std::size_t n = std::min(nmemb, left / size);
    std::memcpy(ptr, m->bytes->data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(m->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(m->bytes->size());
    // For a buffer of 1000 bytes, SEEK_END with offset -100 gives 900. A target of exactly 1000 is
    // allowed and makes the next read return 0; anything outside 0..1000 returns -1 and leaves
    // `pos` alone.
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->pos = static_cast<std::size_t>(to);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

const char* openError(int code) {
    switch (code) {
        case OV_EREAD: return "it cannot be read";
        case OV_ENOTVORBIS: return "it is not Ogg Vorbis data";
        case OV_EVERSION: return "its Vorbis version is not supported";
        case OV_EBADHEADER: return "its Vorbis header is corrupt";
        case OV_EFAULT: return "the decoder failed";
        default: return "it is not a readable Ogg Vorbis stream";
    }
}

}  // namespace

struct VorbisDecoder::Impl {
    OggVorbis_File file{};
    MemoryStream memory;
    bool open = false;
    ~Impl() {
        // A failed ov_open_callbacks has already cleared the struct, so only a successful open is
        // cleared here. `memory` is still alive at this point, as members go after the destructor
        // body.
        if (open) ov_clear(&file);
    }
};

VorbisDecoder::VorbisDecoder(const std::string& name, Bytes bytes) : impl_(std::make_unique<Impl>()), name_(name) {
    int rc;
    if (bytes) {
        impl_->memory.bytes = std::move(bytes);
        // No close callback: the buffer is released by the shared pointer in Impl. The library
        // keeps the address of `memory`, which stays put because Impl lives on the heap.
        ov_callbacks cb{memRead, memSeek, nullptr, memTell};
        rc = ov_open_callbacks(&impl_->memory, &impl_->file, nullptr, 0, cb);
    } else {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        if (!f) throw std::runtime_error("Sound file \"" + name + "\" cannot be opened: " + std::strerror(errno));
        // OV_CALLBACKS_DEFAULT closes the file with the decoder.
        rc = ov_open_callbacks(f, &impl_->file, nullptr, 0, OV_CALLBACKS_DEFAULT);
        // After a failed open the FILE still belongs to the caller.
        if (rc < 0) std::fclose(f);
    }
    if (rc < 0) throw std::runtime_error("Sound file \"" + name + "\" cannot be decoded: " + openError(rc));
    // Set before the checks below: if they throw, impl_ is destroyed with the half-built object
    // and clears the open decoder.
    impl_->open = true;
    vorbis_info* info = ov_info(&impl_->file, -1);
    ogg_int64_t total = ov_pcm_total(&impl_->file, -1);
    if (!info || info->channels < 1 || info->rate < 1 || total < 0)
        throw std::runtime_error("Sound file \"" + name + "\" cannot be decoded: its stream has no length or format");
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    frames_ = total;
}

// Defined here because destroying impl_ needs the complete Impl type.
VorbisDecoder::~VorbisDecoder() = default;

long VorbisDecoder::read(char* out, int maxBytes) {
    int bitstream = 0;
    for (;;) {
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        long n = ov_read(&impl_->file, out, maxBytes, 0, 2, 1, &bitstream);
        if (n != OV_HOLE) return n;  // a hole is only a gap in the data: read on
    }
}

bool VorbisDecoder::seekFrame(std::int64_t frame) { return ov_pcm_seek(&impl_->file, frame) == 0; }

std::int64_t VorbisDecoder::tellFrame() { return ov_pcm_tell(&impl_->file); }

std::vector<std::int16_t> VorbisDecoder::decodeAll() {
    // The stream's length comes from the granule position of its last page, a
    // bare number in the file: it bounds what is read, but the buffer grows
    // with what actually decodes, so a damaged length cannot size it.
    constexpr std::int64_t FIRST_SAMPLES = std::int64_t(1) << 20;
    // Counts samples, not frames: 1000 stereo frames make 2000. The division tests for overflow
    // before multiplying, and a product that would not fit becomes the largest int64.
    const std::int64_t declared =
        frames_ > std::numeric_limits<std::int64_t>::max() / channels_ ? std::numeric_limits<std::int64_t>::max()
                                                                       : frames_ * channels_;
    std::vector<std::int16_t> pcm;
    pcm.reserve(static_cast<std::size_t>(std::min(declared, FIRST_SAMPLES)));
    std::int16_t chunk[2048];
    while (static_cast<std::int64_t>(pcm.size()) < declared) {
        const std::int64_t want = std::min<std::int64_t>(declared - static_cast<std::int64_t>(pcm.size()), 2048);
        // Whole samples of every channel come out of each read.
        const long n = read(reinterpret_cast<char*>(chunk), static_cast<int>(want * sizeof(std::int16_t)));
        // The end of the stream or an error ends the loop, and what was decoded so far is
        // returned.
        if (n <= 0) break;
        pcm.insert(pcm.end(), chunk, chunk + n / static_cast<long>(sizeof(std::int16_t)));
    }
    return pcm;
}

}  // namespace platform::media
