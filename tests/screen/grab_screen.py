#!/usr/bin/python3
"""Writes the whole screen of the X display in DISPLAY as a binary PPM to the path given.

The file appears whole, by a rename, once it is written: a Windows program under Wine that
starts this cannot wait for a host process's end, and waits for the file instead. The
picture is read from the root window in one request, as the X server shows it.
"""
import ctypes
import ctypes.util
import os
import sys


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def main():
    out = sys.argv[1]
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("grab_screen: cannot open the display")
    screen = x11.XDefaultScreen(display)
    width, height = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    z_pixmap, all_planes = 2, 0xffffffff
    image = x11.XGetImage(display, x11.XRootWindow(display, screen), 0, 0, width, height,
                          all_planes, z_pixmap).contents
    if image.bits_per_pixel != 32 or image.byte_order != 0:
        sys.exit("grab_screen: only 32-bit little-endian pixels are read")
    stride = image.bytes_per_line
    raw = ctypes.string_at(image.data, stride * height)
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = raw[y * stride:y * stride + width * 4]
        line = y * width * 3
        rgb[line:line + width * 3:3] = row[2::4]
        rgb[line + 1:line + width * 3:3] = row[1::4]
        rgb[line + 2:line + width * 3:3] = row[0::4]
    partial = out + ".part"
    with open(partial, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(rgb)
    os.rename(partial, out)


if __name__ == "__main__":
    main()
