/*
 * Keeps a table of open files by channel number and passes each request to the one file object
 * behind it. An open builds that object first and stores it in the table last, so an open that
 * raises leaves the channel free. Byte reads and writes look the channel up, turn the 1-based
 * position into a 0-based offset, then check the channel's kind and access mode before they touch
 * the file. close() empties the table slot and then commits, while discarding drops the object
 * with no commit.
 */
#include "forms/dos/channels.h"

#include <cerrno>
#include <utility>

#include "forms/core/errors.h"
#include "forms/dos/binary_file.h"
#include "forms/dos/in_place_write.h"
#include "forms/dos/output_file.h"

namespace forms {
namespace {

// The table has 256 slots indexed by channel number, so slot 0 stays empty.
constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 255;

bool valid_number(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

// Position 1 becomes offset 0. The check comes before the subtraction, so 0 never turns into
// offset -1.
off_t offset_of(std::int64_t position) {
  if (position < 1) raise_error(kIllegalFunctionCall);
  return static_cast<off_t>(position - 1);
}

// Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005, so times
// within one second still compare as different.
FileIdentity identity_of(const struct stat& info) {
  constexpr std::int64_t kNanoseconds = 1'000'000'000;
  return {info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec};
}

}  // namespace

// An open channel: exactly one of the two files is set.
struct FileChannels::Channel {
  std::unique_ptr<BinaryFile> binary;
  std::unique_ptr<OutputFile> output;
  // Set by reads alone; put_byte and cut leave it as the last read set it.
  bool end_of_file = false;
};

FileChannels::FileChannels(DosFileSystem& dos, HostFs& host) : dos_(dos), host_(host) {}

FileChannels::~FileChannels() { discard_all(); }

// The range test must come first, as it keeps the table index within bounds.
const FileChannels::Channel& FileChannels::opened(int channel) const {
  if (!valid_number(channel) || !channels_[channel]) raise_error(kBadFileNameOrNumber);
  return *channels_[channel];
}

FileChannels::Channel& FileChannels::opened(int channel) {
  // Casting const away is sound here because this overload runs only on a non-const object; the
  // checks stay in one place.
  return const_cast<Channel&>(std::as_const(*this).opened(channel));
}

BinaryFile& FileChannels::binary_on(int channel) const {
  const Channel& open = opened(channel);
  if (!open.binary) raise_error(kBadFileNameOrNumber);
  return *open.binary;
}

void FileChannels::open_binary(int channel, std::string_view dos_name) {
  // Checked before the name is resolved, so a refused channel number never creates a file.
  if (!valid_number(channel) || channels_[channel]) raise_error(kBadFileNameOrNumber);
  auto opening = std::make_unique<Channel>();
  opening->binary = std::make_unique<BinaryFile>(host_, dos_.host_path_for_file(dos_name));
  channels_[channel] = std::move(opening);
}

void FileChannels::open_binary_at(int channel, const FilePlace& place, BinaryFile::Use use) {
  if (!valid_number(channel) || channels_[channel]) raise_error(kBadFileNameOrNumber);
  auto opening = std::make_unique<Channel>();
  opening->binary = std::make_unique<BinaryFile>(host_, place, use);
  channels_[channel] = std::move(opening);
}

void FileChannels::open_binary_read_only(int channel, const FilePlace& place) {
  if (!valid_number(channel) || channels_[channel]) raise_error(kBadFileNameOrNumber);
  auto opening = std::make_unique<Channel>();
  opening->binary = std::make_unique<BinaryFile>(host_, place, BinaryFile::Use::kNeverWrite);
  channels_[channel] = std::move(opening);
}

FilePlace FileChannels::place_for(std::string_view dos_name) const {
  return resolve(dos_.host_path_for_file(dos_name));
}

FilePlace FileChannels::resolve(const std::string& host_path) const { return resolve_place(host_, host_path); }

std::optional<FileIdentity> FileChannels::identity_if_still_named(int channel) const {
  BinaryFile& file = binary_on(channel);
  struct stat info {};
  // The check and the identity share one fstat result, so both describe the same moment.
  if (!file.still_named(&info)) return std::nullopt;
  return identity_of(info);
}

bool FileChannels::created(int channel) const {
  return binary_on(channel).created();
}

InterruptedWrite FileChannels::undo_interrupted_write(const FilePlace& place) {
  // The forms:: qualifier is needed: unqualified, the name would find this member instead of the
  // free function.
  return forms::undo_interrupted_write(host_, place);
}

bool FileChannels::interrupted_write_waits(const FilePlace& place) { return forms::interrupted_write_waits(host_, place); }

// The name is resolved before the channel is checked, so a bad name is reported ahead of a bad
// channel number.
void FileChannels::open_output(int channel, std::string_view dos_name) { open_output_at(channel, place_for(dos_name)); }

void FileChannels::open_output_at(int channel, const FilePlace& place) {
  if (!valid_number(channel) || channels_[channel]) raise_error(kBadFileNameOrNumber);
  auto opening = std::make_unique<Channel>();
  opening->output = std::make_unique<OutputFile>(host_, place);
  channels_[channel] = std::move(opening);
}

bool FileChannels::is_open(int channel) const { return valid_number(channel) && channels_[channel]; }

FileIdentity FileChannels::identity(int channel) const {
  BinaryFile& file = binary_on(channel);
  struct stat info {};
  if (const int error = host_.fstat(file.descriptor(), info); error != 0) raise_errno(error);
  return identity_of(info);
}

std::optional<FileIdentity> FileChannels::identity_at(const std::string& host_path) const {
  struct stat info {};
  const int error = host_.stat(host_path, info);
  if (error == 0) return identity_of(info);
  // Only ENOENT counts as absence; a path that runs through a non-directory (ENOTDIR) raises.
  if (error == ENOENT) return std::nullopt;
  raise_errno(error);
}

std::optional<FileIdentity> FileChannels::identity_in(const FilePlace& place) const {
  const FilePlace now = place_again(host_, place);
  if (!now.info) return std::nullopt;
  return identity_of(*now.info);
}

int FileChannels::descriptor(int channel) const {
  return binary_on(channel).descriptor();
}

std::int64_t FileChannels::length(int channel) const {
  // Goes through opened() because both kinds of channel have a length; binary_on() would refuse an
  // output channel.
  const Channel& open = opened(channel);
  if (open.output) return static_cast<std::int64_t>(open.output->size());
  return open.binary->length();
}

std::uint8_t FileChannels::get_byte(int channel, std::int64_t position) {
  Channel& open = opened(channel);
  const off_t offset = offset_of(position);
  if (!open.binary) raise_error(kBadFileNameOrNumber);
  if (!open.binary->can_read()) raise_error(kPathFileAccessError);
  const auto byte = open.binary->byte_at(offset);
  // A zero byte in the file and the end both return 0, so only this flag tells them apart.
  open.end_of_file = !byte;
  return byte.value_or(0);
}

bool FileChannels::end_of_file(int channel) const { return opened(channel).end_of_file; }

std::size_t FileChannels::get_bytes(int channel, std::int64_t position, std::size_t count, std::string& out) {
  Channel& open = opened(channel);
  const off_t offset = offset_of(position);
  if (!open.binary) raise_error(kBadFileNameOrNumber);
  if (!open.binary->can_read()) raise_error(kPathFileAccessError);
  // Cleared before the read, so a read that raises does not leave an older true behind.
  open.end_of_file = false;
  const std::size_t appended = open.binary->bytes_at(offset, count, out);
  // With 4 bytes left, asking for 10 appends 4 and sets the flag; asking for exactly 4 leaves it
  // false.
  open.end_of_file = appended < count;
  return appended;
}

void FileChannels::put_byte(int channel, std::int64_t position, std::uint8_t byte) {
  Channel& open = opened(channel);
  const off_t offset = offset_of(position);
  if (!open.binary) raise_error(kBadFileNameOrNumber);
  // Refused here because BinaryFile::put only records the byte and checks nothing.
  if (!open.binary->can_write()) raise_error(kPermissionDenied);
  open.binary->put(offset, byte);
}

bool FileChannels::can_read(int channel) const {
  return binary_on(channel).can_read();
}

void FileChannels::cut(int channel, std::int64_t length) {
  BinaryFile& file = binary_on(channel);
  // This is a length and not a position: 0 is valid and empties the file, and no 1 is subtracted.
  if (length < 0) raise_error(kIllegalFunctionCall);
  if (!file.can_write()) raise_error(kPermissionDenied);
  // What is cut off is read first, to be put back on failure.
  if (!file.can_read()) raise_error(kPathFileAccessError);
  file.cut(static_cast<off_t>(length));
}

void FileChannels::print_line(int channel, std::string_view text) {
  Channel& open = opened(channel);
  if (!open.output) raise_error(kBadFileNameOrNumber);
  open.output->append(text);
  open.output->append("\r\n");
}

void FileChannels::close(int channel, const std::function<void(int percent)>& progress) {
  if (!valid_number(channel)) raise_error(kBadFileNameOrNumber);
  // The channel is free again whatever the commit reports.
  const std::unique_ptr<Channel> closing = std::move(channels_[channel]);
  if (!closing) return;
  // A commit that raises still destroys the file object, as `closing` owns it until the function
  // is left.
  if (closing->binary) closing->binary->commit();
  if (closing->output) closing->output->commit(progress);
}

void FileChannels::discard(int channel) noexcept {
  // A number out of range is ignored, since raising from a noexcept function would end the
  // program.
  if (valid_number(channel)) channels_[channel].reset();
}

void FileChannels::discard_all() noexcept {
  for (auto& channel : channels_) channel.reset();
}

}  // namespace forms
