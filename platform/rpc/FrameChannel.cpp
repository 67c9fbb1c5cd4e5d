/*
 * Implements FrameChannel over a connected stream socket. Send gathers the header, an optional
 * prefix and the payload into sendmsg calls and keeps going across partial writes. Receive reads
 * through one buffer of 64 KiB plus a header, which Fill refills; mBegin..mEnd is the unread part
 * both share. When much of a payload is still missing, it bypasses the buffer.
 */
#include "rpc/FrameChannel.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kBufferSize = 64 * 1024 + FrameHeader::kSize;
// A payload larger than the buffer is read straight into the frame, this much at a time.
constexpr size_t kDirectChunk = 1024 * 1024;

}  // namespace

FrameChannel::FrameChannel(int fd) : mFd(fd), mBuffer(kBufferSize) {}

FrameChannel::~FrameChannel() {
  if (mFd >= 0) close(mFd);
}

bool FrameChannel::Send(FrameKind kind, uint32_t number, int32_t status, const uint8_t* pPrefix,
                        size_t prefixLength, const uint8_t* pPayload, size_t length) {
  // Written as two comparisons so prefixLength + length cannot wrap before the test; the sum then
  // fits the u32 length field.
  if (prefixLength > FrameHeader::kMaxPayload || length > FrameHeader::kMaxPayload - prefixLength) {
    return false;
  }
  FrameHeader header;
  header.kind = kind;
  header.number = number;
  header.status = status;
  header.length = static_cast<uint32_t>(prefixLength + length);
  uint8_t head[FrameHeader::kSize];
  header.Encode(head);

  iovec parts[3] = {{head, sizeof head}};
  int count = 1;
  if (prefixLength > 0) parts[count++] = {const_cast<uint8_t*>(pPrefix), prefixLength};
  if (length > 0) parts[count++] = {const_cast<uint8_t*>(pPayload), length};
  int first = 0;
  while (first < count) {
    msghdr message{};
    message.msg_iov = parts + first;
    message.msg_iovlen = count - first;
    const ssize_t sent = sendmsg(mFd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    size_t left = static_cast<size_t>(sent);
    // Drops the parts already sent in full; left is then the number of bytes sent from the first
    // unfinished part. Example: parts of 20 and 100 bytes with 50 sent: first becomes 1, and part
    // 1 moves on 30 bytes with 70 left.
    while (first < count && left >= parts[first].iov_len) {
      left -= parts[first].iov_len;
      ++first;
    }
    if (first < count) {
      parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
  return true;
}

bool FrameChannel::Fill() {
  // An empty buffer starts again at 0. Otherwise unread bytes move to the front only when less
  // than a header's worth of space is left, so a header split across reads can still be completed.
  if (mBegin == mEnd) {
    mBegin = mEnd = 0;
  } else if (mBegin > 0 && mBuffer.size() - mEnd < FrameHeader::kSize) {
    std::memmove(mBuffer.data(), mBuffer.data() + mBegin, mEnd - mBegin);
    mEnd -= mBegin;
    mBegin = 0;
  }
  for (;;) {
    const ssize_t got = recv(mFd, mBuffer.data() + mEnd, mBuffer.size() - mEnd, 0);
    if (got > 0) {
      mEnd += static_cast<size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

ReceiveResult FrameChannel::Receive(Frame* pFrame) {
  while (mEnd - mBegin < FrameHeader::kSize) {
    // If the stream ends with nothing buffered, the peer closed between frames (kClosed); with
    // part of a header buffered, it is kBroken.
    if (!Fill()) return mEnd == mBegin ? ReceiveResult::kClosed : ReceiveResult::kBroken;
  }
  FrameHeader header;
  if (FrameHeader::Decode(mBuffer.data() + mBegin, &header) != HeaderCheck::kOk) {
    return ReceiveResult::kMalformed;
  }
  mBegin += FrameHeader::kSize;

  pFrame->kind = header.kind;
  pFrame->number = header.number;
  pFrame->status = header.status;
  std::vector<uint8_t>& payload = pFrame->payload;
  const size_t buffered = std::min<size_t>(mEnd - mBegin, header.length);
  payload.assign(mBuffer.data() + mBegin, mBuffer.data() + mBegin + buffered);
  mBegin += buffered;

  while (payload.size() < header.length) {
    const size_t missing = header.length - payload.size();
    // When at least half the buffer's size is still missing, recv writes straight into the
    // payload. The payload grows by at most kDirectChunk per read, so its memory follows the bytes
    // received rather than the length the header promised.
    if (missing >= mBuffer.size() / 2) {
      const size_t have = payload.size();
      payload.resize(have + std::min(missing, kDirectChunk));
      ssize_t got;
      do {
        got = recv(mFd, payload.data() + have, payload.size() - have, 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return ReceiveResult::kBroken;
      payload.resize(have + static_cast<size_t>(got));
    } else {
      if (!Fill()) return ReceiveResult::kBroken;
      const size_t take = std::min(missing, mEnd - mBegin);
      payload.insert(payload.end(), mBuffer.data() + mBegin, mBuffer.data() + mBegin + take);
      mBegin += take;
    }
  }
  return ReceiveResult::kOk;
}

void FrameChannel::Shutdown() { shutdown(mFd, SHUT_RDWR); }

}  // namespace platform
