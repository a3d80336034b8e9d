#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets: the stand-in box's replies to
every command (fuzz_receiver, fuzz_replies), replies of the remote server's
commands, and slices of the shipped files (fuzz_inifile, fuzz_config,
fuzz_channellist, fuzz_numbers).

usage: fuzz/make-seeds.py <build folder with tools/standin-box>
"""
import os
import pty  # noqa: F401  (the stand-in makes its own pseudo-terminal)
import select
import subprocess
import sys
import termios
import time
import tty

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)

# (slot, command line) as the engine sends them.
COMMANDS = [
    (1, "VERSION"), (2, "GETTUNER"), (4, "GETCHANNEL"), (7, "GETLISTTUNER"), (6, "GETLISTCHANNEL 0"),
    (12, "CAMMODULEINFO"), (13, "CAMMODULESUPPORT"), (14, "GETNIT"), (16, "GETCAMWORKINGMODE"),
    (19, "GETMODE microchip"), (20, "GETLISTCHANNELAUDIO"), (25, "GETRESTOREPASSWORD"),
    (37, "STATUS"), (41, "GETFREECHANNEL"), (8, "SERVICEADD 1201, 1"), (9, "SERVICEREMOVE 1201"),
    (3, "TUNER 1166000, 27500, 1, 0, 1"), (18, "SETMODE microchip 1, 1"), (0, "RESET"),
]
# Command state of each slot (the receiver's seeds start with an index into
# fuzz_receiver's table of states).
RECEIVER_STATE = {7: 2, 6: 3, 13: 4, 20: 5}

# (stand-in options, box byte, more byte) of fuzz_replies.
PROFILES = [
    (["--input", "SAT", "--output", "DVB-T", "--cam", "CAM"], 0b00001000, 0b00000101),
    (["--input", "DTT", "--twin", "--output", "DVB-C", "--cam", "CAMTWIN", "--fw", "6.13"],
     0b00110011, 0b00010011),
    (["--input", "ASI", "--output", "DVB-S", "--mode", "MULTIPLEXER", "--hotel"], 0b11000000, 0b00100101),
    (["--input", "SAT", "--output", "DVB-ETH", "--fw", "7.50"], 0b00000000, 0b00110110),
]

REMOTE = [
    (26, b"OK\r\n"), (27, b"OK HALVORN, 900001, 1.30, Main server\r\n"), (28, b"OK 2,101,202\r\n"),
    (29, b"OK\r\n"), (30, b"OK HALVORN,202,2.04,Roof\r\n"), (31, b"OK 3,0,2,7\r\n"), (32, b"OK\r\n"),
    (33, b"OK HALVORN,5.10,7.20,20001,SAT,NONE,DVB-T,FREE,REMULTIPLEXER\r\n"), (34, b"OK\r\n"),
    (28, b"ERROR 3\r\n"), (31, b"OK 1,8\r\n"),
]


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def ask(fd, line):
    os.write(fd, line.encode("latin-1") + b"\r\n")
    got = b""
    deadline = time.time() + 2
    while time.time() < deadline:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            got += os.read(fd, 4096)
            head = got.split(b"\r\n", 1)[0]
            count = None
            if head.startswith(b"OK ") and head[3:].strip().isdigit():
                count = int(head[3:].strip())
            lines = got.count(b"\r\n")
            if got.endswith(b"\r\n") and (count is None or lines >= count + 1 or lines > 1 and
                                          not line.startswith(("GETLIST", "CAMMODULESUPPORT"))):
                break
    return got


def box_seeds(standin):
    n = 0
    for options, box, more in PROFILES:
        p = subprocess.Popen([standin] + options, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        device = p.stdout.readline().split()[1]
        fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        termios.tcflush(fd, termios.TCIOFLUSH)
        for slot, line in COMMANDS:
            reply = ask(fd, line)
            if not reply:
                continue
            n += 1
            write("fuzz_replies", "box%02d-%s" % (n, line.split()[0]), bytes([slot, box, more]) + reply)
            state = RECEIVER_STATE.get(slot, 1)
            write("fuzz_receiver", "box%02d-%s" % (n, line.split()[0]), bytes([state, n]) + reply)
        os.close(fd)
        p.stdin.write("quit\n")
        p.stdin.flush()
        p.wait(5)


def file_seeds():
    res = os.path.join(root, "resources")
    with open(os.path.join(res, "installation.ini"), "rb") as f:
        write("fuzz_inifile", "installation.ini", f.read())
    write("fuzz_inifile", "comports.ini", b"[ports]\r\nCOM1=/dev/ttyUSB0\r\nCOM3=/dev/serial/by-id/usb-x\r\n")
    for name in ("transponder.ini", "terrestrial.ini"):
        with open(os.path.join(res, name), "rb") as f:
            data = f.read()
        # The [List] section and the first sections: enough for every path.
        write("fuzz_channellist", name, data[:6000])
        write("fuzz_inifile", name, data[:3000])
    write("fuzz_config", "sat-dvbt.cfg",
          b"[table]\r\nmode=normal\r\n[parentalcontrol]\r\nvalue=0\r\n[input]\r\nfrequency=11766\r\n"
          b"symbolrate=27500\r\npolarization=1\r\ntone=0\r\noscillator=1\r\n[output]\r\nfrequency=474.000\r\n"
          b"fec=2\r\nmapping=2\r\nband=2\r\nmode=1\r\nguard=0\r\nindepth=0\r\ncellidstatus=0\r\n"
          b"cellidvalue=0\r\n[service]\r\nSID1=301, 1, 0, Example One\r\nSID2=302, 2, 1, Two, 3, 16\r\n"
          b"[networkid]\r\nstate=1\r\nvalue=77\r\n[transportid]\r\nstate=0\r\nvalue=88\r\n"
          b"[networkname]\r\nvalue=Net\r\n[camconfig]\r\nmode=0\r\n[camaudiodecrypt]\r\nSID0=301, 3\r\n")
    write("fuzz_config", "dtt-eth-hotel.cfg",
          b"[table]\r\nmode=hotel\r\n[input]\r\nfrequency=474.000\r\nband=2\r\n[output]\r\n"
          b"macaddress=00:1A:2B:3C:4D:5E\r\nsourceip=10.0.0.1\r\nsourceport=1234\r\n"
          b"destinationip=239.1.1.1\r\ndestinationport=5000\r\noutputrate=38000\r\noutputmode=1\r\n"
          b"[service]\r\nSID1=1234, 5, 0, News, 3, 16\r\nSID2=0, 7, 1, , 0, 0\r\n")
    for i, text in enumerate(["12", "-3", "255", "256", "1.5", "2,5", " 7 ", "1e3", "32767", "-32768", "65535",
                              "2147483647", "-2147483649", "0.5", "nan", "inf", "7.20", ""]):
        write("fuzz_numbers", "n%02d" % i, bytes([i % 2]) + text.encode())


def receiver_seeds():
    # Lines around the longest a reply can hold (4096 characters), split CR
    # LF, bare CR and LF, more lines than counted.
    write("fuzz_receiver", "long-line", bytes([1, 3]) + b"OK " + b"x" * 4100 + b"\r\nOK short\r\n")
    write("fuzz_receiver", "longest-line", bytes([1, 9]) + b"y" * 4096 + b"\r\n" + b"z" * 4096 + b"\r")
    write("fuzz_receiver", "long-listed-line", bytes([2, 5]) + b"OK 2\r\na\r\n" + b"n" * 4200 + b"\r\nb\r\n")
    write("fuzz_receiver", "bare-cr-lf", bytes([3, 7]) + b"OK 2\r\n1, T, a\rb\r\n\n2, T, c\r\r\n3, T, d\r\n")
    write("fuzz_receiver", "listed-error", bytes([2, 1]) + b"OK 1\r\n1201, T, ERROR TV\r\nERROR 16\r\n")


def remote_seeds():
    for i, (slot, reply) in enumerate(REMOTE):
        write("fuzz_replies", "remote%02d" % i, bytes([slot, 0, 5]) + reply)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    box_seeds(os.path.join(sys.argv[1], "tools", "standin-box", "qvx-standin-box"))
    receiver_seeds()
    remote_seeds()
    file_seeds()
