#!/usr/bin/env python3
"""Writes the PNG and WAV seeds of corpus/png and corpus/wav: tiny files of each kind the
readers take (colour types and bit depths; PCM sizes, float, the extensible header)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
            + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def wav(fmt, channels, rate, bits, frames, extensible=False):
    block = channels * bits // 8
    if extensible:
        fmt_body = struct.pack("<HHIIHHHHIH14s", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits, 0, fmt,
                               b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71")
    else:
        fmt_body = struct.pack("<HHIIHH", fmt, channels, rate, rate * block, block, bits)
    data = frames
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_body)) + fmt_body + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\x00"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
        f.write(data)


write("png", "rgba_2x2.png", png(2, 2, 8, 6, [bytes([255, 0, 0, 255, 0, 255, 0, 128])] * 2))
write("png", "grey_3x1.png", png(3, 1, 8, 0, [bytes([0, 128, 255])]))
write("png", "palette_2x2.png", png(2, 2, 4, 3, [bytes([0x01]), bytes([0x10])],
                                    chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255])) + chunk(b"tRNS", bytes([0]))))
write("png", "rgb16_1x1.png", png(1, 1, 16, 2, [bytes(range(6))]))
write("png", "interlaced_3x3.png", png(3, 3, 8, 4, [bytes([9, 99] * 3)] * 3, interlace=1))

write("wav", "pcm16_mono.wav", wav(1, 1, 22050, 16, struct.pack("<4h", 0, 16384, -16384, 32767)))
write("wav", "pcm8_stereo.wav", wav(1, 2, 8000, 8, bytes([128, 0, 255, 64])))
write("wav", "pcm24_mono.wav", wav(1, 1, 48000, 24, bytes([0, 0, 0x80, 0xff, 0xff, 0x7f])))
write("wav", "float_mono.wav", wav(3, 1, 44100, 32, struct.pack("<3f", 0.5, -1.5, float("nan"))))
write("wav", "extensible_stereo.wav", wav(1, 2, 44100, 16, struct.pack("<2h", 1, -1), extensible=True))
