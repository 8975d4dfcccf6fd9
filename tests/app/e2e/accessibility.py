#!/usr/bin/env python3
"""Uses the running program as a screen reader user would, through the
accessibility tree (AT-SPI) of a private session bus: every control of the main
window has a name, pressing "Mirror Movie A" mirrors movie A's picture, and
Edit > "Undo Mirror Movie A" gives it back, the mirror views show the movies and
pressing "Main Movie B" chooses movie B's sound, and a Toggle of a layout
tile's "Sound of Movie A" with OK chooses movie A's. With the argument "welcome" (the
program started with nothing to open): the empty window offers "Open Movies"
and hides the editing controls, and pressing "Reopen ZNTA0001.MP4,
ZNTB0001.MP4" opens that set again. With "mirror" (or "mirror-b"): presses
"Mirror Movie A" (or B) and nothing else (an edit for the program to keep). With "restored": the notice
"Your last edit of these movies was restored" is shown with "Start Over".
With "segment" (two 3 s movies open): presses "Add Speed Segment" and then
"Move In Point Right" 44 times (the in point 44 frames later), checking the
total time the transport shows before and after. With "trackfile PATH" (two
movies without tracks open): presses "Track File of Movie A", gives the file
dialog that track file, sees the meters appear over the pictures with "Show
Meters" and "Track Offset of Movie A", and Edit > "Undo Track File for Movie A"
takes them away again.

Run by the end-to-end test with DISPLAY and DBUS_SESSION_BUS_ADDRESS set to the
test's own display and bus. Exit status 0 when every check passed; each failure
is printed on a line of its own.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

# A loaded machine can keep the program from answering for a while: each call
# waits two minutes for its reply.
Atspi.set_timeout(120000, 120000)

WAIT_SECONDS = 120
# The roles of controls: each must say what it does.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST,
    pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM,
}
failures = []


def fail(text):
    failures.append(text)
    print("FAILED: " + text, flush=True)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_program(name):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            program = desktop.getChildAtIndex(i)
            if program is not None and program.name.lower() == name.lower():
                return program
        time.sleep(0.2)
    return None


def find(root, name, condition=lambda node: True):
    """The first node of that name (any name when None) that meets the condition."""
    for node in walk(root):
        if (name is None or node.name == name) and condition(node):
            return node
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "Toggle", "press", "toggle", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return True
    if names:
        action.doAction(0)
        return True
    return False


def grab(node, below=0.0):
    """The grey levels of what the node shows on the screen (below that fraction of its height)."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    skip = int(height * below)
    y, height = y + skip, height - skip
    command = ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-video_size", f"{width}x{height}",
               "-i", f"{os.environ['DISPLAY']}+{x},{y}", "-frames:v", "1", "-f", "rawvideo",
               "-pix_fmt", "gray", "-"]
    return subprocess.run(command, check=True, capture_output=True).stdout


def difference(a, b):
    if len(a) != len(b) or not a:
        return 255.0
    return sum(abs(p - q) for p, q in zip(a, b)) / len(a)


def wait_for(check, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.2)
    fail(what)
    return False


def main_window():
    program = find_program("orbalo")
    if program is None:
        fail("the program is not in the accessibility tree")
        return None
    window = next((node for node in walk(program) if node.getRole() == pyatspi.ROLE_FRAME), program)
    # Every control shown in the main window has a name.
    unnamed = [f"{node.getRoleName()} at {node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)}"
               for node in walk(window)
               if node.getRole() in CONTROL_ROLES and showing(node) and not node.name.strip()]
    for control in unnamed:
        fail("a control without a name: " + control)
    return window


def welcome():
    window = main_window()
    if window is None:
        return
    if find(window, "Open Movies", showing) is None:
        fail("no Open Movies button in the empty window")
    for name in ("Play", "Mirror Movie A", "Add Speed Segment"):
        if find(window, name, showing) is not None:
            fail(f"{name} is shown with nothing open")
    reopen = find(window, "Reopen ZNTA0001.MP4, ZNTB0001.MP4", showing)
    if reopen is None:
        fail("the set opened before is not offered")
        return
    press(reopen)
    wait_for(lambda: find(window, "Mirror Movie B", showing) is not None, "reopening did not show the movies")


def undo_by_menu(window, name):
    """Opens the Edit menu and presses its Undo item of that name; whether it was there."""
    edit = find(window, "Edit", lambda node: node.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM))
    if edit is None:
        fail("no Edit menu")
        return False
    press(edit)
    if not wait_for(lambda: find(edit, name) is not None, "no menu item " + name):
        return False
    press(find(edit, name))
    return True


def main():
    window = main_window()
    if window is None:
        return
    if find(window, "Preview") is None:
        fail("no picture area named Preview")
    for name in ("Play", "Mute", "Volume", "Mirror Movie A", "Mirror Movie B", "Swap Movies", "Sound of Movie B"):
        if find(window, name, showing) is None:
            fail(f"no control named {name}")

    # Mirroring movie A by its name changes its picture; Edit > Undo gives it back.
    preview = find(window, "Preview")
    tile = find(preview, "Movie A", showing) if preview is not None else None
    mirror = find(window, "Mirror Movie A", showing)
    if tile is None or mirror is None:
        fail("no picture or mirror button of movie A")
        return
    before = grab(tile)
    press(mirror)
    if not wait_for(lambda: difference(grab(tile), before) > 4.0, "the picture of movie A did not change"):
        return
    if not undo_by_menu(window, "Undo Mirror Movie A"):
        return
    wait_for(lambda: difference(grab(tile), before) < 2.0, "Undo did not give movie A's picture back")

    # The mirror views show the movies, and pressing one makes its movie the main one.
    main_a, main_b = find(window, "Main Movie A", showing), find(window, "Main Movie B", showing)
    sound_b = find(window, "Sound of Movie B", showing)
    if main_a is None or main_b is None or sound_b is None:
        fail("no Main Movie A, Main Movie B or Sound of Movie B")
        return
    wait_for(lambda: max(grab(main_a)) - min(grab(main_a)) > 60, "the mirror view of movie A shows no picture")
    press(main_b)
    wait_for(lambda: sound_b.getState().contains(pyatspi.STATE_CHECKED),
             "pressing Main Movie B did not choose the sound of movie B")

    # The layout window's tile buttons act on a screen reader's Toggle as on a click.
    layout = find(window, "Layout", showing)
    if layout is None:
        fail("no Layout button")
        return
    press(layout)
    if not wait_for(lambda: find(window, "Arrange Movies", showing) is not None, "the layout window did not open"):
        return
    arrange = find(window, "Arrange Movies", showing)
    tile_sound = find(arrange, "Sound of Movie A", showing)
    ok = find(arrange, "OK", showing)
    if tile_sound is None or ok is None:
        fail("no Sound of Movie A or OK in the layout window")
        return
    action = tile_sound.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Toggle") if "Toggle" in names else 0)
    wait_for(lambda: tile_sound.getState().contains(pyatspi.STATE_CHECKED), "Toggle did not tick the tile's sound")
    press(ok)
    wait_for(lambda: find(window, "Arrange Movies", showing) is None, "OK did not close the layout window")
    sound_a = find(window, "Sound of Movie A", showing)
    wait_for(lambda: sound_a is not None and sound_a.getState().contains(pyatspi.STATE_CHECKED),
             "OK did not apply the sound chosen in the layout window")


def mirror(movie="A"):
    window = main_window()
    button = find(window, "Mirror Movie " + movie, showing) if window is not None else None
    if button is None:
        fail("no mirror button of movie " + movie)
        return
    press(button)


def restored():
    window = main_window()
    if window is None:
        return
    wait_for(lambda: find(window, "Start Over", showing) is not None, "no Start Over on the notice bar")
    notice = find(window, "Notice", showing)
    texts = [node.name for node in walk(notice)] if notice is not None else []
    if not any("Your last edit of these movies was restored" in text for text in texts):
        fail("the notice does not say the last edit was restored: " + repr(texts))


def total_time(window):
    node = find(window, None, lambda n: n.name.startswith("Edited Length "))
    return node.name if node is not None else None


def field_text(window, name):
    """The text of a timecode field, its four parts joined ("00:00:01:14")."""
    field = find(window, name, lambda node: showing(node) and node.childCount >= 4)
    if field is None:
        return None
    parts = [node.queryText().getText(0, -1) for node in walk(field)
             if node is not field and node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    return ":".join(parts)


def expect_total(window, expected, when):
    """Waits for the transport to show that total time; a failure says what it shows."""
    if wait_for(lambda: total_time(window) == expected, f"{when}: the total time is not {expected}"):
        return True
    fail(f"{when}: it shows {total_time(window)!r}")
    return False


def segment():
    window = main_window()
    if window is None:
        return
    # Three seconds of movie, nothing edited: the result is the movies' three seconds.
    if not expect_total(window, "Edited Length 00:00:03", "before the edit"):
        return
    add, later = (find(window, name, showing) for name in ("Add Speed Segment", "Move In Point Right"))
    if add is None or later is None:
        fail("no Add Speed Segment or Move In Point Right button")
        return
    press(add)
    # The new segment at the marker (0) is 1.988755 s long at the list's first rate, x1/8:
    # 3 - 1.988755 + 8 * 1.988755 = 16.92 s.
    if not expect_total(window, "Edited Length 00:00:17", "after adding"):
        return
    # Each press is given time to show before the next (the field shows the
    # nearest frame, so every step shows).
    for _ in range(44):
        before = field_text(window, "In Point")
        press(later)
        deadline = time.monotonic() + 10
        while field_text(window, "In Point") == before and time.monotonic() < deadline:
            time.sleep(0.1)
    if not wait_for(lambda: field_text(window, "In Point") == "00:00:01:14",
                    "the in point is not 44 frames on"):
        fail("it shows " + repr(field_text(window, "In Point")))
    # The segment is now 1.466667 s to 1.988755 s: 3 - 0.522088 + 8 * 0.522088 = 6.65 s.
    expect_total(window, "Edited Length 00:00:07", "after the moves")
    print("segment: " + str(total_time(window)) + ", in point " + str(field_text(window, "In Point")), flush=True)


def dialog_of(name):
    """The program's dialog (or window) of that name, once it is shown."""
    program = find_program("orbalo")
    found = []

    def check():
        node = find(program, name, lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME,
                                                             pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILE_CHOOSER)
                    and showing(n))
        if node is not None:
            found.append(node)
        return node is not None

    return found[0] if program is not None and wait_for(check, f"no window {name}") else None


def trackfile(path):
    window = main_window()
    if window is None:
        return
    preview = find(window, "Preview")
    button = find(window, "Track File of Movie A", showing)
    if preview is None or button is None:
        fail("no Preview or Track File of Movie A")
        return
    if find(window, "Show Meters", showing) is not None:
        fail("meters are offered before any movie has a track")
    # The lower half, where the meters are drawn below the two movies (the
    # menus opened later drop over the upper part).
    before = grab(preview, 0.5)
    press(button)
    dialog = dialog_of("Track File of Movie A")
    if dialog is None:
        return
    # The dialog's file name field takes the whole path.
    entry = find(dialog, None, lambda n: n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and showing(n)
                 and "name" in n.name.lower())
    accept = find(dialog, "Open", lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n))
    if entry is None or accept is None:
        fail("no file name field or Open button in the dialog: " +
             repr([(n.getRoleName(), n.name) for n in walk(dialog) if showing(n)]))
        return
    entry.queryEditableText().setTextContents(path)
    wait_for(lambda: entry.queryText().getText(0, -1) == path, "the file name field did not take the path")
    press(accept)
    meters = []

    def meters_shown():
        node = find(window, "Show Meters", showing)
        if node is not None and node.getState().contains(pyatspi.STATE_CHECKED):
            meters.append(node)
        return bool(meters)

    if not wait_for(meters_shown, "no Show Meters once movie A has a track file"):
        return
    wait_for(lambda: find(window, "Track Offset of Movie A", showing) is not None, "no Track Offset of Movie A")
    # The meters change a part of it; the pictures, paused, do not change.
    if not wait_for(lambda: difference(grab(preview, 0.5), before) > 2.0, "no meters over the pictures"):
        fail(f"the pictures differ by {difference(grab(preview, 0.5), before):.2f} grey levels")
        return
    if not undo_by_menu(window, "Undo Track File for Movie A"):
        return
    wait_for(lambda: find(window, "Show Meters", showing) is None, "Undo left Show Meters")
    wait_for(lambda: find(window, "Track Offset of Movie A", showing) is None, "Undo left the track offset")
    if not wait_for(lambda: difference(grab(preview, 0.5), before) < 0.5, "Undo did not take the meters away"):
        fail(f"the pictures differ by {difference(grab(preview, 0.5), before):.2f} grey levels")


def rows():
    """Three movies without tracks: each has a row with its controls (the track cells stay hidden
    without a track); movie C's sound is chosen by its row and undone."""
    window = main_window()
    if window is None:
        return
    for movie in "ABC":
        for name in (f"Main Movie {movie}", f"Mirror Movie {movie}", f"Sound of Movie {movie}",
                     f"Track File of Movie {movie}"):
            if find(window, name, showing) is None:
                fail(f"no {name} in the rows of three movies")
        if find(window, f"Track of Movie {movie}", showing) is not None:
            fail(f"Track of Movie {movie} is offered although no movie has a track")
    sound = find(window, "Sound of Movie C", showing)
    if sound is None:
        return
    checked = lambda: sound.getState().contains(pyatspi.STATE_CHECKED)
    if checked():
        fail("Sound of Movie C is chosen before it was pressed")
    press(sound)
    if not wait_for(checked, "pressing Sound of Movie C did not choose it"):
        return
    if not undo_by_menu(window, "Undo Use Sound of Movie C"):
        return
    wait_for(lambda: not checked(), "Undo left the sound of movie C chosen")


if __name__ == "__main__":
    modes = {"welcome": welcome, "mirror": mirror, "mirror-b": lambda: mirror("B"), "restored": restored,
             "segment": segment, "trackfile": lambda: trackfile(sys.argv[2]), "rows": rows}
    modes.get(sys.argv[1] if len(sys.argv) > 1 else "", main)()
    sys.exit(1 if failures else 0)
