#!/usr/bin/env python3
"""Writes the sample shelf: a FictionBook 2 book with a generated picture, a Russian text in
windows-1251 and an English plain text. All texts were written for the project."""
import base64
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, pixel):
    """A truecolour PNG of width x height, pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def clock_face(x, y, size=160):
    """A pale clock face with twelve marks and two hands, on a warm background."""
    cx = cy = size / 2
    dx, dy = x - cx, y - cy
    r2 = dx * dx + dy * dy
    if r2 > (size * 0.45) ** 2:
        return (236, 222, 196)
    if r2 > (size * 0.42) ** 2:
        return (90, 60, 30)
    for k in range(12):
        a = math.pi * 2 * k / 12
        mx, my = cx + math.sin(a) * size * 0.36, cy - math.cos(a) * size * 0.36
        if (x - mx) ** 2 + (y - my) ** 2 < 9:
            return (60, 40, 20)
    if abs(dx) < 2 and -size * 0.3 < dy < 0:
        return (20, 20, 20)
    if abs(dy) < 2 and 0 < dx < size * 0.22:
        return (20, 20, 20)
    return (250, 246, 236)


CHAPTERS = [
    ("The Shop on Lantern Street", [
        ("Morning", [
            "The shop on Lantern Street opened every morning at seven, although nobody could remember "
            "a customer arriving before nine. Edda Morrow liked the two quiet hours. She wound the "
            "clocks one by one, starting with the tall walnut case by the door and ending with the "
            "little brass traveller that lived in the window.",
            "There were <emphasis>forty-one</emphasis> clocks in all, and no two of them agreed. "
            "Her father had said that this was the point: a shop that sold time should show that "
            "time is a matter of opinion.<a l:href=\"#n1\" type=\"note\">[1]</a>",
            "She did not believe him then. She was beginning to believe him now.",
        ]),
        ("The Letter", [
            "The letter came with the second post. It was addressed in green ink, in a hand she "
            "did not know, and it smelled faintly of oil and pine shavings.",
            "<strong>Dear Miss Morrow</strong>, it began. <emphasis>I have a clock that will not "
            "stop. I have tried everything a sensible person tries, and several things a sensible "
            "person would not. I should be grateful if you would come and look at it.</emphasis>",
            "There was no signature, only an address on the far side of the river and a small "
            "drawing of a key.",
        ]),
    ]),
    ("Across the River", [
        ("The Ferry", [
            "The ferry left from the stone steps below the market. Edda paid her coin to a boy who "
            "was reading a book about pirates and did not look up once during the crossing.",
            "The water was brown and patient. Gulls argued over something on the far bank; a barge "
            "loaded with timber slid past so close that she could have touched its tarred side.",
        ]),
        ("The House with Green Shutters", [
            "The address belonged to a narrow house with green shutters, squeezed between a "
            "bakery and a shop that sold nothing but string. The door opened before she knocked.",
            "\u201cYou came,\u201d said the old man inside. He was thin and very tall, and he held "
            "a candle although it was the middle of the day. \u201cI hoped you would. The clock is "
            "upstairs. It has been striking thirteen since Tuesday.\u201d",
            "Edda followed him up a staircase that turned three times more than the house was "
            "high. She decided not to think about that.",
        ]),
    ]),
    ("The Thirteenth Hour", [
        ("The Clock", [
            "It stood alone in an empty room: a plain pine case, a white face, black hands. "
            "Nothing about it was remarkable except the sound it made, a slow heavy tick like a "
            "heart that had decided to take its time.",
            "She opened the case. The movement inside was not brass but something darker, and "
            "it was <emphasis>warm</emphasis> to the touch.",
            "\u201cWho made it?\u201d she asked.",
            "\u201cYour father,\u201d said the old man. \u201cHe said you would know how to "
            "finish it.\u201d<a l:href=\"#n2\" type=\"note\">[2]</a>",
        ]),
        ("Finishing", [
            "It took her the rest of the afternoon. She found the missing pallet in her own coat "
            "pocket, where she was quite sure it had never been, and fitted it with tweezers "
            "while the light turned orange on the floorboards.",
            "When the clock struck again it struck six, clearly and honestly, and then it was "
            "silent except for its slow warm tick.",
            "The old man was gone. On the windowsill lay a key of green brass, and beside it a "
            "note in green ink: <emphasis>Thank you. Keep it wound.</emphasis>",
        ]),
    ]),
]

NOTES = [
    ("n1", "Her father, Tobias Morrow, repaired clocks for forty years and never once owned a "
           "watch."),
    ("n2", "The case bore no maker's mark, only a small drawing of a key scratched inside the "
           "door."),
]


def fb2_book(picture):
    parts = ['<?xml version="1.0" encoding="utf-8"?>',
             '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
             'xmlns:l="http://www.w3.org/1999/xlink">',
             '<stylesheet type="text/css">.keyword { font-weight: bold; }</stylesheet>',
             '<description><title-info><genre>fairy_tale</genre>',
             '<author><first-name>Tovin</first-name><last-name>Sample</last-name></author>',
             '<book-title>The Clock That Would Not Stop</book-title>',
             '<annotation><p>A short tale written to try the reader: chapters with nested '
             'sections, notes, emphasis, a stylesheet and a picture.</p></annotation>',
             '<coverpage><image l:href="#clock.png"/></coverpage>',
             '<lang>en</lang></title-info></description>',
             '<body><title><p>The Clock That Would Not Stop</p></title>',
             '<epigraph><p>Time is a matter of opinion.</p>'
             '<text-author>Tobias Morrow</text-author></epigraph>',
             '<image l:href="#clock.png"/>']
    for title, sections in CHAPTERS:
        parts.append('<section><title><p>%s</p></title>' % title)
        for subtitle, paragraphs in sections:
            parts.append('<section><title><p>%s</p></title>' % subtitle)
            parts.extend('<p>%s</p>' % p for p in paragraphs)
            parts.append('</section>')
        parts.append('</section>')
    parts.append('</body><body name="notes"><title><p>Notes</p></title>')
    for number, (anchor, text) in enumerate(NOTES, 1):
        parts.append('<section id="%s"><title><p>%d</p></title><p>%s</p></section>'
                     % (anchor, number, text))
    parts.append('</body>')
    parts.append('<binary id="clock.png" content-type="image/png">%s</binary>'
                 % base64.encodebytes(picture).decode("ascii"))
    parts.append('</FictionBook>')
    return "\n".join(parts) + "\n"


RUSSIAN = """Часовщик с Фонарной улицы

Глава первая

Лавка на Фонарной улице открывалась каждое утро в семь часов, хотя никто не помнил, чтобы хоть один покупатель пришёл раньше девяти. Эдда любила эти два тихих часа. Она заводила часы одни за другими, начиная с высоких ореховых у двери и заканчивая маленькими латунными, которые жили на витрине.

Всего часов было сорок один, и ни одни не показывали одинаково. Отец говорил, что в этом и состоит смысл: лавка, которая продаёт время, должна показывать, что время есть дело вкуса.

Тогда она ему не верила. Теперь начинала верить.

Глава вторая

Письмо пришло со второй почтой. Адрес был написан зелёными чернилами незнакомой рукой, а от конверта слабо пахло маслом и сосновой стружкой.

«Дорогая мисс Морроу, — начиналось оно. — У меня есть часы, которые не останавливаются. Я перепробовал всё, что пробует разумный человек, и кое-что, чего разумный человек пробовать бы не стал. Буду благодарен, если вы придёте и посмотрите на них».

Подписи не было, только адрес на другом берегу реки и маленький рисунок ключа.

Глава третья

Паром отходил от каменных ступеней под рынком. Эдда заплатила монету мальчику, который читал книгу о пиратах и ни разу не поднял глаз за всю переправу.

Вода была бурой и терпеливой. Чайки спорили о чём-то на дальнем берегу; баржа, гружённая лесом, прошла так близко, что можно было дотронуться до её просмолённого борта.

Дом с зелёными ставнями стоял между булочной и лавкой, где продавали одни только верёвки. Дверь открылась прежде, чем она постучала.
"""

ENGLISH = """A Note on Winding Clocks

Most household clocks want winding once a week. Choose a day and keep to it: a clock that is wound at irregular intervals keeps irregular time, because the spring gives a little more force when it is tight than when it is nearly run down.

Wind gently. The key should turn smoothly and stop firmly when the spring is full; never force it past that point. If the key turns without resistance, the spring or its click may be broken, and the clock should go to a repairer rather than be wound again.

Keep the clock level. A pendulum clock that leans will tick unevenly, with a limp in its beat that you can hear across the room. Slip a folded card under one foot of the case until the tick and the tock are evenly spaced.

Finally, be patient with a clock that has been moved. It may sulk for a day or two before it settles to its proper rate.
"""


def main():
    picture = png(160, 160, clock_face)
    with open(os.path.join(HERE, "clock-that-would-not-stop.fb2"), "w", encoding="utf-8") as f:
        f.write(fb2_book(picture))
    with open(os.path.join(HERE, "chasovshchik-cp1251.txt"), "wb") as f:
        f.write(RUSSIAN.replace("\n", "\r\n").encode("cp1251"))
    with open(os.path.join(HERE, "winding-clocks.txt"), "w", encoding="ascii") as f:
        f.write(ENGLISH)


if __name__ == "__main__":
    main()
