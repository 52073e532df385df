/*
 * Runs libsndfile on memory instead of disk: five callbacks treat a string and a position as a
 * file, and both public functions hand them to sf_open_virtual. Decoding opens a copy of the
 * message's bytes, checks the format from the header and reads all frames as floats. Encoding
 * starts from an empty string that grows as libsndfile writes. Each call has its own MemoryFile,
 * which must outlive its SNDFILE, so nothing is shared between calls.
 */
#include "platform/linux/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// A file's bytes as libsndfile's virtual I/O reads and writes them.
struct MemoryFile {
  std::string bytes;
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* data) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  sf_count_t base = whence == SEEK_CUR   ? file->position
                    : whence == SEEK_END ? static_cast<sf_count_t>(file->bytes.size())
                                         : 0;
  // A target before the start fails and leaves the position alone. One past the end is allowed:
  // reads there give 0 bytes, and a write fills the gap with zeros.
  if (base + offset < 0) return -1;
  file->position = base + offset;
  return file->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  // At position 90 of 100 bytes, a read of 16 gives 10; at the end it gives 0, which libsndfile
  // takes as the end of the file.
  const sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, count);
  std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const auto end = static_cast<size_t>(file->position + count);
  // Grows the string only when the write passes its end, so going back to rewrite the header keeps
  // the audio behind it.
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
  file->position += count;
  return count;
}

sf_count_t memoryTell(void* data) {
  return static_cast<MemoryFile*>(data)->position;
}

SF_VIRTUAL_IO memoryIo() {
  return {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
}

bool playableFormat(const SF_INFO& info) {
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int minor = info.format & SF_FORMAT_SUBMASK;
  return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
         (minor == SF_FORMAT_PCM_16 || minor == SF_FORMAT_PCM_24) &&
         info.samplerate >= kLowestVoiceRate && info.samplerate <= kHighestVoiceRate &&
         (info.channels == 1 || info.channels == 2) && info.frames > 0;
}

}  // namespace

bool decodeVoiceFile(const VoiceFile& file, VoiceClip& decoded, std::string& error) {
  MemoryFile memory{file.bytes};
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (sound == nullptr) {
    error = file.name + ": not a WAV file";
    return false;
  }
  bool ok = playableFormat(info);
  if (ok) {
    decoded.sampleRate = info.samplerate;
    decoded.channels = info.channels;
    decoded.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(sound, decoded.samples.data(), info.frames);
    // The header's frame count is only a claim: if it says 1000 stereo frames and 900 can be read,
    // the 2000 samples are cut to 1800. A result of no frames counts as failure.
    decoded.samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
    ok = got > 0;
  }
  sf_close(sound);
  if (!ok) error = file.name + ": not 8-48 kHz 16/24 bit";
  return ok;
}

std::string encodeWav16(const std::vector<float>& samples, int sampleRate, int channels) {
  MemoryFile memory;
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
  if (sound == nullptr) return {};
  // Samples beyond full scale are clipped, not wrapped.
  sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // Counts frames, not samples: 960 stereo samples are 480 frames, and an incomplete last frame is
  // dropped.
  sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  // Closing completes the sizes in the WAV header, so the bytes may be taken only after it.
  sf_close(sound);
  return memory.bytes;
}

}  // namespace platform
