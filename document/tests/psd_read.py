"""Reads a PSD file with psd-tools, an independent reader, and prints what it
finds as JSON: the header, each layer (bottom first) with its pixels, the
file's own flattened image and psd-tools' compositing of the layers.

Run by Debian's /usr/bin/python3, into which python3-psd-tools installs."""

import json
import sys

from psd_tools import PSDImage


def rgba(image):
    return list(image.convert("RGBA").tobytes())


def main(path):
    psd = PSDImage.open(path)
    header = psd._record.header
    layers = []
    for layer in psd:
        layers.append({
            "name": layer.name,
            "opacity": layer.opacity,
            "blend_mode": layer.blend_mode.value.decode("latin-1"),
            "visible": layer.visible,
            "transparency_protected": bool(layer._record.flags.transparency_protected),
            "bbox": list(layer.bbox),
            "rgba": rgba(layer.topil()),
        })
    composite = psd.composite(force=True, ignore_preview=True)
    print(json.dumps({
        "signature": header.signature.decode("latin-1"),
        "version": header.version,
        "channels": header.channels,
        "height": header.height,
        "width": header.width,
        "depth": header.depth,
        "color_mode": int(header.color_mode),
        "layers": layers,
        "merged": rgba(psd.topil()),
        "composite": rgba(composite),
    }))


if __name__ == "__main__":
    main(sys.argv[1])
