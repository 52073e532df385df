#!/usr/bin/env python3
"""Writes the expected output files of the output tests.

Every line below is laid out from the column rules of the file formats,
independently of the writers under test; run it only to re-create the files
after a deliberate change of a format, and review the difference by hand.
The logs these files describe are built in tests/support/contest_logs.cc.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BETA = "\xe1"          # code page 437 beta of the version text "4.02" + E1h
ASCII_BETA = "b"       # the same beta in the ASCII-only headers: Cabrillo 3.0, ADIF
WIPE = "\xfe" * 4      # the wipe marker a deleted QSO carries as its number
FF = "\x0c"


def write(name, lines):
    data = "".join(line + "\r\n" for line in lines)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data.encode("latin-1"))


# ---------------------------------------------------------------- small log
# The small log, CW contest of DL1ABC, six QSOs:
#  1 "   1" 150305 1200 160 OH1AA          CW  599/599 001  3 OH1
#  2 "   2" 150305 1201 80  "SM 5AB"       SSB "59 "/"59" 002 3 SM5
#  3 "   3" 150305 1202 40  LA9XYZ         CW  599/579 123  3 LA9
#  4 wiped 150305 1203 20  OZ1ABC         CW  599/599 045  0 -
#  5 "   5" 311299 2359 15  OH9ABCDEFGHIJK CW  599/599 1234 3 OH9
#  6 "1000" 010190 0005 10  OH0Z           SSB "59"/"59 " 999 1 OH0

# Cabrillo: QSO: freq(6-10) mode(12-13) date(15-24) time(26-29) mycall(31-43)
# sent(45-47) nr(49-54) call(56-68) rcvd(70-72) nr(74-79) " 0".
write("small.CBR", [
    "START-OF-LOG: 2.0",
    "CALLSIGN: DL1ABC",
    "CATEGORY: SINGLE-SINGLE ALL LOW",          # 100 W is LOW
    "CATEGORY-OVERLAY: ROOKIE",
    "CLAIMED-SCORE: 65",                        # 5 mults x 13 points
    "CLUB: BCC",
    "CONTEST: SAC-CW ",                         # modeText keeps its blank
    "NAME: HANS MEIER",
    "ADDRESS: BERLIN",
    "ADDRESS: ",
    "OPERATORS: DL1ABC",
    "SOAPBOX: RIG:IC-7300",
    "SOAPBOX: PWR:100",
    "SOAPBOX: ANT:DIPOLE 20M",
    "SOAPBOX: SW:TARVOLOG by ZEBRO ver 4.02" + BETA,
    # 160 m is written as 1800 kHz; "   1" -> five blanks and 1.
    "QSO:  1800 CW 2005-03-15 1200 DL1ABC        599      1 OH1AA         599    001 0",
    # SSB is PH; "SM 5AB" loses its blank; the received "59" is padded to
    # its three columns, so the received number stays at 74.
    "QSO:  3500 PH 2005-03-15 1201 DL1ABC        59       2 SM5AB         59     002 0",
    "QSO:  7000 CW 2005-03-15 1202 DL1ABC        599      3 LA9XYZ        579    123 0",
    # QSO 4 is wiped and left out.
    # A 1999 date keeps its century; the 14-character call stays whole and
    # moves the rest of its line one column right.
    "QSO: 21000 CW 1999-12-31 2359 DL1ABC        599      5 OH9ABCDEFGHIJK 599   1234 0",
    # Sent "59" is padded like the received one, and every later field
    # keeps its column; 90 is not above 90, so 010190 is 2090.
    "QSO: 28000 PH 2090-01-01 0005 DL1ABC        59    1000 OH0Z          59     999 0",
    "END-OF-LOG:",
])

# Cabrillo 3.0: the same columns as 2.0, but the frequency is the one the
# QSO was worked on in whole kHz where it is known (the band's edge
# otherwise), a call longer than its 13 columns stays whole and moves the
# later fields to the right, and the transmitter column t (82-) is there only
# in a station entry of several positions or a category of several
# transmitters.
def qso3(khz, mode, date, time, mycall, sent, nr, call, rcvd, nrr, t=None):
    line = "QSO: %5s %s %s %s %-13s %-3s %6s %-13s %-3s %6s" % (
        khz, mode, date, time, mycall, sent, nr, call, rcvd, nrr)
    return line if t is None else line + " %d" % t


def header3(contest, call, operator, power, mode, transmitter, score, club, name, home,
            operators, rig, watts, ant):
    return [
        "START-OF-LOG: 3.0",
        "CONTEST: " + contest,
        "CALLSIGN: " + call,
        "CATEGORY-OPERATOR: " + operator,
        "CATEGORY-BAND: ALL",
        "CATEGORY-POWER: " + power,
        "CATEGORY-MODE: " + mode,
        "CATEGORY-TRANSMITTER: " + transmitter,
        "CLAIMED-SCORE: %d" % score,
        "CLUB: " + club,
        "CREATED-BY: TARVOLOG by ZEBRO ver 4.02" + ASCII_BETA,
        "NAME: " + name,
        "ADDRESS: " + home,
        "ADDRESS: ",
        "OPERATORS: " + operators,
        "SOAPBOX: RIG:" + rig,
        "SOAPBOX: PWR:%d" % watts,
        "SOAPBOX: ANT:" + ant,
    ]


# The small log: no overlay line (its texts are no 3.0 values), the
# contest's mode without its blank, one transmitter and so no t column.
SMALL3_HEADER = header3("SAC-CW", "DL1ABC", "SINGLE-OP", "LOW", "CW", "ONE", 65, "BCC",
                        "HANS MEIER", "BERLIN", "DL1ABC", "IC-7300", 100, "DIPOLE 20M")


def small3(khz):
    """The small log's 3.0 lines with the kHz figures of QSOs 1, 2, 3, 5, 6."""
    return SMALL3_HEADER + [
        qso3(khz[0], "CW", "2005-03-15", "1200", "DL1ABC", "599", "1", "OH1AA", "599", "001"),
        qso3(khz[1], "PH", "2005-03-15", "1201", "DL1ABC", "59", "2", "SM5AB", "59", "002"),
        qso3(khz[2], "CW", "2005-03-15", "1202", "DL1ABC", "599", "3", "LA9XYZ", "579", "123"),
        # QSO 4 is wiped and left out; the 14-character call keeps its "K".
        qso3(khz[3], "CW", "1999-12-31", "2359", "DL1ABC", "599", "5", "OH9ABCDEFGHIJK", "599",
             "1234"),
        qso3(khz[4], "PH", "2090-01-01", "0005", "DL1ABC", "59", "1000", "OH0Z", "59", "999"),
        "END-OF-LOG:",
    ]


# Without frequencies every QSO is at its band's edge.
write("small_v3.CBR", small3(["1800", "3500", "7000", "21000", "28000"]))
# With the frequencies of contest_logs.cc (1832.999, 3799, 7012.3, the wiped
# 14012 and 21050.5 kHz, none for QSO 6): the kHz are whole, cut, never
# rounded up; QSO 6 stays at the band's edge.
write("small_v3_frq.CBR", small3(["1832", "3799", "7012", "21050", "28000"]))

# The empty SSB log of G4ABC: MULTI-SINGLE is a multi-operator entry with
# one transmitter.
write("empty_v3.CBR", header3("SAC-SSB", "G4ABC", "MULTI-OP", "QRP", "SSB", "ONE", 0, "",
                              "JOHN SMITH", "LONDON", "", "", 5, "") + ["END-OF-LOG:"])

# The station entry of tests/outputs/station_entry_test.cc: RUN (transmitter
# 0, this position's log, its QSO at 1210 wiped) and MULT (transmitter 1,
# LA1X worked on 7095.5 kHz), in time order, the t column on every line.
write("station_v3.CBR", header3("SAC-SSB", "G4ABC", "MULTI-OP", "QRP", "SSB", "ONE", 12, "",
                                "JOHN SMITH", "LONDON", "", "", 5, "") + [
    qso3("14000", "PH", "2001-10-21", "1200", "G4ABC", "59", "1", "OH1AA", "59", "001", 0),
    qso3("7095", "PH", "2001-10-21", "1205", "G4ABC", "59", "1", "LA1X", "59", "010", 1),
    qso3("3500", "PH", "2001-10-21", "1215", "G4ABC", "59", "2", "OH1AA", "59", "011", 1),
    qso3("14000", "PH", "2001-10-21", "1220", "G4ABC", "59", "3", "SM5AB", "59", "003", 0),
    "END-OF-LOG:",
])

# ADIF, written on 16 March 2005.
write("small.ADI", [
    "Export from RUNO ver 4.02" + ASCII_BETA + " *** DL1ABC *** 160305 <eoh>",
    "<call:5>OH1AA <qso_date:8:d>20050315 <time_on:4>1200 <band:4>160m ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>",
    "<call:5>SM5AB <qso_date:8:d>20050315 <time_on:4>1201 <band:3>80m ",
    "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
    "<call:6>LA9XYZ <qso_date:8:d>20050315 <time_on:4>1202 <band:3>40m ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>579 <eor>",
    # QSO 4 is wiped and left out; the call of QSO 5 has all its 14.
    "<call:14>OH9ABCDEFGHIJK <qso_date:8:d>19991231 <time_on:4>2359 <band:3>15m ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>",
    "<call:4>OH0Z <qso_date:8:d>20900101 <time_on:4>0005 <band:3>10m ",
    "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
])

# ADIF with the same frequencies: <freq> in MHz with six decimals at the end
# of the first line of each QSO whose frequency is known.
write("small_frq.ADI", [
    "Export from RUNO ver 4.02" + ASCII_BETA + " *** DL1ABC *** 160305 <eoh>",
    "<call:5>OH1AA <qso_date:8:d>20050315 <time_on:4>1200 <band:4>160m <freq:8>1.832999 ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>",
    "<call:5>SM5AB <qso_date:8:d>20050315 <time_on:4>1201 <band:3>80m <freq:8>3.799000 ",
    "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
    "<call:6>LA9XYZ <qso_date:8:d>20050315 <time_on:4>1202 <band:3>40m <freq:8>7.012300 ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>579 <eor>",
    "<call:14>OH9ABCDEFGHIJK <qso_date:8:d>19991231 <time_on:4>2359 <band:3>15m "
    "<freq:9>21.050500 ",
    "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>",
    # QSO 6 has no frequency: its first line is as without any.
    "<call:4>OH0Z <qso_date:8:d>20900101 <time_on:4>0005 <band:3>10m ",
    "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
])

# RES: MM/DD/YY(1-8) time(10-13) position(15-18) band(20-22) mode(24-26)
# call(29-42) rcvd(44-46); the wiped QSO is listed by its position.
write("small.RES", [
    "03/15/05 1200    1 160 CW   OH1AA          599",
    "03/15/05 1201    2 80  SSB  SM 5AB         59",
    "03/15/05 1202    3 40  CW   LA9XYZ         579",
    "03/15/05 1203    4 20  CW   OZ1ABC         599",
    "12/31/99 2359    5 15  CW   OH9ABCDEFGHIJK 599",
    "01/01/90 0005    6 10  SSB  OH0Z           59 ",
])

BANNER = [
    "     ####          ###          #####   ",
    "   ###  ###      ### ###      ###   ### ",
    "  ###    ###    ###   ###    ###     ###",
    "  ###          ###     ###   ###        ",
    "    ###        ###     ###   ###        ",
    "       ###     ### ### ###   ###        ",
    "         ###   ###     ###   ###        ",
    "  ###    ###   ###     ###   ###     ###",
    "   ###  ###    ###     ###    ###   ### ",
    "     ####      ###     ###      #####",
]


def cover(call, mode, name, home, portable, category, rig, ant, day, month, year):
    return ([""] * 6 + ["              " + b for b in BANNER] + [""] * 5 + [
        "           ***** SCANDINAVIAN ACTIVITY CONTEST %d *****" % year,
        "", "", "",
        "               C  A  L  L       :  " + call,
        "               M O D E          :  " + mode,
        "               OPERATOR         :  " + name,
        "               HOME ADRESS      :  " + home,
        "               PORTABLE ADRESS  :  " + portable,
        "               C L A S S        :  " + category,
        "",
        "               RIG DESCRIPTION",
        "               ================",
        "               TX/RX    : " + rig,
        "               A N T    : " + ant,
        "               SOFTWARE : KALMO ver 4.02" + BETA + " by ZEBRO",
        "", "",
        "         This is to certify that in the contest I have operated",
        "         my station in accordance to the license resolution, contest",
        "         rules and ham-spirit principle`s.",
    ] + [""] * 8 + [
        "       DATE  %d-%d-%d                       SIGNATURE................" % (day, month, year),
    ])


CHECK_LIST_HEAD = [
    FF,
    "                           PAGE : 2",
    "",
    "                  *****  MULTIPLIER CHECK LIST *****",
    "", "",
]
EQUALS = "=" * 69
DASHES = "-" * 69


def summary(qsos, points, mults):
    return ["", "",
            "       NR OF QSO        :  %d" % qsos,
            "       TOTAL POINTS     :  %d" % points,
            "       TOTAL MULTIPIERS :  %d" % mults,
            "       CLAIMED SCORE    :  %d" % (points * mults)]


def page_head(n):
    return [FF, "", "                           PAGE : %d" % n, "", ""]


SMALL_COVER = cover("DL1ABC", "CW ", "HANS MEIER", "BERLIN", "", "SINGLE-SINGLE",
                    "IC-7300", "DIPOLE 20M", 16, 3, 2005)

write("small.FIL", SMALL_COVER + CHECK_LIST_HEAD + [
    EQUALS, " PASMO 160 m :", " OH1 ", " TOTAL(160 m):  1",
    DASHES, " PASMO 80 m :", " SM5 ", " TOTAL(80 m):  1",
    DASHES, " PASMO 40 m :", " LA9 ", " TOTAL(40 m):  1",
    # The only 20 m QSO is wiped: the band still has its section, with an
    # empty list.
    DASHES, " PASMO 20 m :", "", " TOTAL(20 m):  0",
    DASHES, " PASMO 15 m :", " OH9 ", " TOTAL(15 m):  1",
    DASHES, " PASMO 10 m :", " OH0 ", " TOTAL(10 m):  1",
    EQUALS,
] + summary(6, 13, 5) + page_head(3) + [
    # number(2-5) date(8-15) time(18-21) mode(24-26) call(29-42) band(44-46)
    # sent(48-50) rcvd(52-54) nr(56-) points mult; short fields shift the rest.
    "    1  15-03-05  1200  CW   OH1AA          160 599 599 001 3 OH1",
    "    2  15-03-05  1201  SSB  SM 5AB         80  59  59 002 3 SM5",
    "    3  15-03-05  1202  CW   LA9XYZ         40  599 579 123 3 LA9",
    " " + WIPE + "  15-03-05  1203  CW   OZ1ABC         20  599 599 045 0 ",
    "    5  31-12-99  2359  CW   OH9ABCDEFGHIJK 15  599 599 1234 3 OH9",
    " 1000  01-01-90  0005  SSB  OH0Z           10  59 59  999 1 OH0",
])

# ---------------------------------------------------------------- empty log
# SSB contest of G4ABC, 5 W, no overlay, dated 1 Jan 2026.
write("empty.CBR", [
    "START-OF-LOG: 2.0",
    "CALLSIGN: G4ABC",
    "CATEGORY: MULTI-SINGLE ALL QRP",
    "CATEGORY-OVERLAY: ",
    "CLAIMED-SCORE: 0",
    "CLUB: ",
    "CONTEST: SAC-SSB",
    "NAME: JOHN SMITH",
    "ADDRESS: LONDON",
    "ADDRESS: ",
    "OPERATORS: ",
    "SOAPBOX: RIG:",
    "SOAPBOX: PWR:5",
    "SOAPBOX: ANT:",
    "SOAPBOX: SW:TARVOLOG by ZEBRO ver 4.02" + BETA,
    "END-OF-LOG:",
])
write("empty.ADI", ["Export from RUNO ver 4.02" + ASCII_BETA + " *** G4ABC *** 010126 <eoh>"])
write("empty.RES", [])
write("empty.FIL", cover("G4ABC", "SSB", "JOHN SMITH", "LONDON", "CAMBRIDGE", "MULTI-SINGLE",
                         "", "", 1, 1, 2026)
      + CHECK_LIST_HEAD + [EQUALS] + summary(0, 0, 0) + page_head(3))

# ------------------------------------------------------- 30 and 31 QSOs
# QSO k: number right-aligned in 4, 010126, time 1000 + k, 20 m CW, call
# "OH1A" + two-digit k, 599/599, received number k in three digits, 1 point,
# no multiplier. 30 lines to a page.
LONG_COVER = cover("G4ABC", "CW ", "JOHN SMITH", "LONDON", "", "SINGLE-SINGLE",
                   "FT-1000", "YAGI", 2, 1, 2026)


def long_qso(k):
    call = "OH1A%02d" % k
    return " %4d  01-01-26  %04d  CW   %-14s 20  599 599 %03d 1 " % (k, 1000 + k, call, k)


def long_log(n):
    body = []
    for k in range(1, n + 1):
        body.append(long_qso(k))
        if k % 30 == 0:
            body += page_head(3 + k // 30)
    return (LONG_COVER + CHECK_LIST_HEAD + [DASHES, " PASMO 20 m :", "", " TOTAL(20 m):  0", EQUALS]
            + summary(n, n, 0) + page_head(3) + body)


# With 30 QSOs the file ends with the empty header of page 4; with 31, page
# 4 holds QSO 31.
write("lines30_30qsos.FIL", long_log(30))
write("lines30_31qsos.FIL", long_log(31))

# ------------------------------------------------------- many multipliers
# 15 multipliers on 40 m and 14 on 80 m (one QSO each, CW, 599/599), 70
# lines to a page. Entries are " XXX " fourteen to a line, then a line end.
MULTS40 = ["OH%d" % d for d in range(10)] + ["SM%d" % d for d in range(5)]
MULTS80 = ["LA%d" % d for d in range(10)] + ["OZ%d" % d for d in range(4)]


def mult_qso(k, band, call, mult):
    return " %4d  02-01-26  %04d  CW   %-14s %s 599 599 %03d 3 %s" % (k, 1200 + k, call, band, k, mult)


mult_qsos = []
k = 0
for m in MULTS40:
    k += 1
    mult_qsos.append(mult_qso(k, "40 ", m + "AA", m))
for m in MULTS80:
    k += 1
    mult_qsos.append(mult_qso(k, "80 ", m + "BB", m))

write("mults15.FIL", LONG_COVER + CHECK_LIST_HEAD + [
    DASHES, " PASMO 80 m :",
    "".join(" %s " % m for m in MULTS80),   # the fourteenth ends the line...
    "",                                     # ...and one more line end follows
    " TOTAL(80 m):  14",
    DASHES, " PASMO 40 m :",
    "".join(" %s " % m for m in MULTS40[:14]),
    " %s " % MULTS40[14],
    " TOTAL(40 m):  15",
    EQUALS,
] + summary(29, 87, 29) + page_head(3) + mult_qsos)
