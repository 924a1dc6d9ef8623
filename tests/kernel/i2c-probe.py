#!/usr/bin/python3
"""Sends one transfer through /dev/i2c-N and prints what the kernel answered,
for the kernel scenarios: the data, or the error's name (ENXIO, EIO, ...).

  i2c-probe.py /dev/i2c-N MESSAGE...    one I2C_RDWR transfer; MESSAGE is
      w:ADDR:BYTE,BYTE  a write, or  r:ADDR:COUNT  a read (repeated start
      between messages); numbers in hex
  i2c-probe.py /dev/i2c-N word ADDR REG   an SMBus word read (I2C_SMBUS)
  i2c-probe.py /dev/i2c-N until-error ADDR REG   SMBus word reads until one
      fails (the adapter is pulled out meanwhile): the error and how many
      reads went through before it
"""
import ctypes
import errno
import fcntl
import os
import sys

I2C_SLAVE = 0x0703
I2C_RDWR = 0x0707
I2C_SMBUS = 0x0720
I2C_M_RD = 0x0001
I2C_SMBUS_READ = 1
I2C_SMBUS_WORD_DATA = 3


class Message(ctypes.Structure):
    _fields_ = [("addr", ctypes.c_uint16), ("flags", ctypes.c_uint16), ("len", ctypes.c_uint16),
                ("buf", ctypes.POINTER(ctypes.c_uint8))]


class Transfer(ctypes.Structure):
    _fields_ = [("msgs", ctypes.POINTER(Message)), ("nmsgs", ctypes.c_uint32)]


class SmbusData(ctypes.Union):
    _fields_ = [("byte", ctypes.c_uint8), ("word", ctypes.c_uint16), ("block", ctypes.c_uint8 * 34)]


class SmbusCall(ctypes.Structure):
    _fields_ = [("read_write", ctypes.c_uint8), ("command", ctypes.c_uint8), ("size", ctypes.c_uint32),
                ("data", ctypes.POINTER(SmbusData))]


def main():
    fd = os.open(sys.argv[1], os.O_RDWR)
    try:
        if sys.argv[2] == "until-error":
            address, register = int(sys.argv[3], 16), int(sys.argv[4], 16)
            fcntl.ioctl(fd, I2C_SLAVE, address)
            data = SmbusData()
            call = SmbusCall(I2C_SMBUS_READ, register, I2C_SMBUS_WORD_DATA, ctypes.pointer(data))
            count = 0
            print("started", flush=True)
            try:
                while True:
                    fcntl.ioctl(fd, I2C_SMBUS, call)
                    count += 1
            except OSError as error:
                print("%s after %d reads" % (errno.errorcode.get(error.errno, str(error.errno)), count))
            return
        if sys.argv[2] == "word":
            address, register = int(sys.argv[3], 16), int(sys.argv[4], 16)
            fcntl.ioctl(fd, I2C_SLAVE, address)
            data = SmbusData()
            call = SmbusCall(I2C_SMBUS_READ, register, I2C_SMBUS_WORD_DATA, ctypes.pointer(data))
            fcntl.ioctl(fd, I2C_SMBUS, call)
            print("ok %04x" % data.word)
            return
        messages = (Message * (len(sys.argv) - 2))()
        buffers = []
        for i, text in enumerate(sys.argv[2:]):
            kind, address, rest = text.split(":")
            if kind == "w":
                payload = [int(b, 16) for b in rest.split(",") if b]
                buffer = (ctypes.c_uint8 * max(1, len(payload)))(*payload)
                messages[i] = Message(int(address, 16), 0, len(payload), buffer)
            else:
                buffer = (ctypes.c_uint8 * int(rest, 16))()
                messages[i] = Message(int(address, 16), I2C_M_RD, int(rest, 16), buffer)
            buffers.append(buffer)
        fcntl.ioctl(fd, I2C_RDWR, Transfer(messages, len(messages)))
        read = [bytes(b) for m, b in zip(messages, buffers) if m.flags & I2C_M_RD]
        print("ok " + " ".join(r.hex() for r in read))
    except OSError as error:
        print(errno.errorcode.get(error.errno, str(error.errno)))
    finally:
        os.close(fd)


main()
