#!/usr/bin/env python3
"""Draws the list control's images into resources/data/: the ten 16 x 16 row icons and the
three 13 x 13 expand glyphs, each strip a PNG with magenta standing for transparent."""

import os
import struct
import zlib

PALETTE = {
    '.': (255, 0, 255),  # transparent
    'k': (0, 0, 0),
    'd': (96, 96, 96),
    'g': (176, 176, 176),
    'w': (255, 255, 255),
    'y': (248, 208, 64),
    'o': (200, 140, 24),
    'b': (40, 80, 200),
    's': (150, 200, 250),
    'n': (40, 150, 60),
    'r': (210, 40, 40),
    'p': (240, 150, 160),
    't': (230, 200, 150),
}

ICONS = [
    # 0 none
    ['.' * 16] * 16,
    # 1 pencil (bookmark)
    [
        '................',
        '............kk..',
        '...........kppk.',
        '..........kppppk',
        '.........kgkppk.',
        '........kyygkk..',
        '.......kyyyyk...',
        '......kyyyyk....',
        '.....kyyyyk.....',
        '....kyyyyk......',
        '...kyyyyk.......',
        '..ktyyyk........',
        '..kttyk.........',
        '.kkttk..........',
        '.kkkk...........',
        '................',
    ],
    # 2 text page
    [
        '..kkkkkkkkkk....',
        '..kwwwwwwwwkk...',
        '..kwwwwwwwwkwk..',
        '..kwddddddwkkkk.',
        '..kwwwwwwwwwwwk.',
        '..kwddddddddwwk.',
        '..kwwwwwwwwwwwk.',
        '..kwdddddddwwwk.',
        '..kwwwwwwwwwwwk.',
        '..kwddddddddwwk.',
        '..kwwwwwwwwwwwk.',
        '..kwddddddwwwwk.',
        '..kwwwwwwwwwwwk.',
        '..kwwwwwwwwwwwk.',
        '..kkkkkkkkkkkkk.',
        '................',
    ],
    # 3 folder
    [
        '................',
        '................',
        '.kkkkk..........',
        'kyyyyyk.........',
        'kyyyyyykkkkkkkk.',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kyyyyyyyyyyyyyok',
        'kooooooooooooook',
        '.kkkkkkkkkkkkkkk',
        '................',
    ],
    # 4 zipped folder
    [
        '................',
        '................',
        '.kkkkk..........',
        'kyyyyyk.........',
        'kyyyyyykkkkkkkk.',
        'kyyyyyykdkyyyyok',
        'kyyyyyykgkyyyyok',
        'kyyyyyykdkyyyyok',
        'kyyyyyykgkyyyyok',
        'kyyyyyykdkyyyyok',
        'kyyyyyykgkyyyyok',
        'kyyyyyykkkyyyyok',
        'kyyyyyykdkyyyyok',
        'kooooooookkooook',
        '.kkkkkkkkkkkkkkk',
        '................',
    ],
    # 5 other file
    [
        '..kkkkkkkkkk....',
        '..kggggggggkk...',
        '..kggggggggkgk..',
        '..kggggggggkkkk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kgggggggggggk.',
        '..kkkkkkkkkkkkk.',
        '................',
    ],
    # 6 open book
    [
        '................',
        '................',
        '.kkkk......kkkk.',
        'kwwwwkk..kkwwwwk',
        'kwddwwwkkwwwddwk',
        'kwwwddwkkwddwwwk',
        'kwddwwwkkwwwddwk',
        'kwwwddwkkwddwwwk',
        'kwddwwwkkwwwddwk',
        'kwwwddwkkwddwwwk',
        'kwddwwwkkwwwddwk',
        'kwwwwwwkkwwwwwwk',
        'kkkkwwwkkwwwkkkk',
        '.bbbkkkkkkkkbbb.',
        '....bbbbbbbb....',
        '................',
    ],
    # 7 heading lines
    [
        '................',
        '................',
        '.bbbbbbbbbbbb...',
        '.bbbbbbbbbbbb...',
        '................',
        '...dddddddddddd.',
        '................',
        '...ddddddddd....',
        '................',
        '...dddddddddddd.',
        '................',
        '...dddddddddd...',
        '................',
        '...ddddddd......',
        '................',
        '................',
    ],
    # 8 picture
    [
        '................',
        'kkkkkkkkkkkkkkkk',
        'kssssssssssssssk',
        'kssssssssssyyssk',
        'ksssssssssyyyysk',
        'ksssssssssyyyysk',
        'kssssssssssyyssk',
        'ksssssnssssssssk',
        'kssssnnnsssssssk',
        'ksssnnnnnsssnssk',
        'kssnnnnnnnsnnnsk',
        'ksnnnnnnnnnnnnnk',
        'knnnnnnnnnnnnnnk',
        'knnnnnnnnnnnnnnk',
        'kkkkkkkkkkkkkkkk',
        '................',
    ],
    # 9 marker (highlight)
    [
        '................',
        '..........kkk...',
        '.........kgggk..',
        '........kgggggk.',
        '.......kgggggk..',
        '......kgggggk...',
        '.....kgggggk....',
        '....kwggggk.....',
        '...kyywggk......',
        '..kyyyywk.......',
        '..kyyyyk........',
        '.kkyyk..........',
        '.kkkk...........',
        '................',
        'yyyyyyyyyyyy....',
        'yyyyyyyyyyyy....',
    ],
]

GLYPHS = [
    # 0 collapsed: a triangle pointing right
    [
        '.............',
        '.............',
        '....k........',
        '....kk.......',
        '....kdk......',
        '....kddk.....',
        '....kdddk....',
        '....kddk.....',
        '....kdk......',
        '....kk.......',
        '....k........',
        '.............',
        '.............',
    ],
    # 1 expanded: a triangle pointing down
    [
        '.............',
        '.............',
        '.............',
        '.............',
        '..kkkkkkkkk..',
        '...kdddddk...',
        '....kdddk....',
        '.....kdk.....',
        '......k......',
        '.............',
        '.............',
        '.............',
        '.............',
    ],
    # 2 no children: blank
    ['.' * 13] * 13,
]


def strip(images):
    height = len(images[0])
    rows = []
    for y in range(height):
        row = bytearray([0])
        for image in images:
            line = image[y].ljust(len(image[0]), '.')
            for ch in line:
                row.extend(PALETTE[ch])
        rows.append(bytes(row))
    return len(images) * len(images[0][0]), height, b''.join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data')
    for name, images in (('list_images.png', ICONS), ('expand_glyphs.png', GLYPHS)):
        for image in images:
            assert all(len(line) == len(image[0]) for line in image), name
        with open(os.path.join(data, name), 'wb') as out:
            out.write(png(*strip(images)))


if __name__ == '__main__':
    main()
