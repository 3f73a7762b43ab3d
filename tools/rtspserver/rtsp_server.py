#!/usr/bin/python3
"""A small RTSP server on gst-rtsp-server for the suite's tests.

Serves live test streams on 127.0.0.1 and prints "READY <port>" once it listens. Run it with
Debian's /usr/bin/python3, which has the GObject bindings. It exits cleanly on SIGTERM or SIGINT,
and when its standard input reaches end of file, so that a test that dies never leaves it behind.

Mounts (every video is 640x360, at 25 frames a second with a key frame every 50 frames; small, so
that the encoders of several sessions at once keep real time on a loaded machine):
  /h264        H.264 constrained baseline only
  /h264aac     H.264 with AAC-LC audio (16 kHz mono, RTP MPEG4-GENERIC)
  /h264pcma    H.264 with G.711 A-law audio (8 kHz mono)
  /h264pcmu    H.264 with G.711 mu-law audio (8 kHz mono)
  /h264g726    H.264 with G.726 at 24 kbit/s (RFC 3551 packing, 8 kHz mono)
  /h265        H.265 Main only
  /h264bframes H.264 High with two B-frames between the reference pictures (x264 bframes=2, fixed
               groups of 50: every session's pictures follow the same pattern of types and times)
  /mpeg4       MPEG-4 part 2 from the Matroska file given with --mpeg4-file (not live)

With --user and --password every mount asks for digest authentication.
"""

import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def video_source(width, height):
    return (
        "videotestsrc is-live=true pattern=ball "
        "! video/x-raw,format=I420,width=%d,height=%d,framerate=25/1 "
        "! timeoverlay " % (width, height)
    )


VIDEO_SOURCE = video_source(640, 360)
H264 = (
    VIDEO_SOURCE
    + "! x264enc tune=zerolatency speed-preset=ultrafast bitrate=2000 key-int-max=50 "
    "bframes=0 ref=1 "
    "! video/x-h264,profile=constrained-baseline "
    "! rtph264pay name=pay0 pt=96 config-interval=1 "
)
# Two B-frames always (no adaptive choice), so that every group of pictures reorders alike.
H264_BFRAMES = (
    VIDEO_SOURCE
    + "! x264enc speed-preset=veryfast bitrate=2000 key-int-max=50 bframes=2 b-adapt=false "
    "! video/x-h264,profile=high "
    "! rtph264pay name=pay0 pt=96 config-interval=1 "
)
H265 = (
    VIDEO_SOURCE
    + "! x265enc tune=zerolatency speed-preset=ultrafast bitrate=2000 key-int-max=50 "
    "! video/x-h265,profile=main "
    "! rtph265pay name=pay0 pt=96 config-interval=1 "
)
AUDIO_8K = "audiotestsrc is-live=true wave=sine freq=440 ! audio/x-raw,rate=8000,channels=1 "
AUDIO_16K = "audiotestsrc is-live=true wave=sine freq=440 ! audio/x-raw,rate=16000,channels=1 "

MOUNTS = {
    "/h264": H264,
    "/h264aac": H264
    + AUDIO_16K
    + "! audioconvert ! avenc_aac bitrate=32000 ! rtpmp4gpay name=pay1 pt=97",
    "/h264pcma": H264 + AUDIO_8K + "! alawenc ! rtppcmapay name=pay1 pt=8",
    "/h264pcmu": H264 + AUDIO_8K + "! mulawenc ! rtppcmupay name=pay1 pt=0",
    "/h264g726": H264
    + AUDIO_8K
    + "! avenc_g726 bitrate=24000 ! rtpg726pay name=pay1 pt=98 force-aal2=false",
    "/h265": H265,
    "/h264bframes": H264_BFRAMES,
}

# Mounts whose clients all receive one live stream. None: gst-rtsp-server 1.22 aborts now and then
# (an assertion in gst_rtsp_media_get_rates) when a second client joins a shared media under load.
SHARED_MOUNTS = set()


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="TCP port; 0 picks a free one")
    parser.add_argument("--user", default="", help="digest user name (with --password)")
    parser.add_argument("--password", default="", help="digest password (with --user)")
    parser.add_argument("--mpeg4-file", default="", help="Matroska file with MPEG-4 part 2 video")
    arguments = parser.parse_args()
    if bool(arguments.user) != bool(arguments.password):
        parser.error("--user and --password go together")
    if not 0 <= arguments.port <= 65535:
        parser.error("--port must be 0 to 65535")
    return arguments


def make_factory(launch, protected, shared):
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch("( " + launch + " )")
    factory.set_shared(shared)
    if protected:
        role, _ = Gst.Structure.from_string(
            "user, media.factory.access=(boolean)true, media.factory.construct=(boolean)true"
        )
        factory.add_role_from_structure(role)
    return factory


def main():
    arguments = parse_arguments()
    Gst.init(None)

    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(arguments.port))

    protected = bool(arguments.user)
    if protected:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "user")
        auth.add_digest(arguments.user, arguments.password, token)
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        server.set_auth(auth)

    mounts = server.get_mount_points()
    launches = dict(MOUNTS)
    if arguments.mpeg4_file:
        location = arguments.mpeg4_file.replace("\\", "\\\\").replace('"', '\\"')
        launches["/mpeg4"] = (
            'filesrc location="%s" ! matroskademux ! mpeg4videoparse config-interval=-1 '
            "! rtpmp4vpay name=pay0 pt=96 config-interval=-1" % location
        )
    for path, launch in launches.items():
        mounts.add_factory(path, make_factory(launch, protected, path in SHARED_MOUNTS))

    if server.attach(None) == 0:
        print("FAILED could not listen on 127.0.0.1:%d" % arguments.port, file=sys.stderr)
        return 1

    loop = GLib.MainLoop()

    def stop(*_):
        loop.quit()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, stop)

    # The test that started us holds the other end of standard input; when it goes, so do we.
    def stdin_event(channel, condition):
        if condition & (GLib.IO_HUP | GLib.IO_ERR):
            loop.quit()
            return GLib.SOURCE_REMOVE
        if not channel.read(4096):
            loop.quit()
            return GLib.SOURCE_REMOVE
        return GLib.SOURCE_CONTINUE

    stdin_channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    stdin_channel.set_encoding(None)
    GLib.io_add_watch(stdin_channel, GLib.PRIORITY_DEFAULT,
                      GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, stdin_event)

    print("READY %d" % server.get_bound_port(), flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
