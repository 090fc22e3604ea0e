#!/usr/bin/env python3
"""Shows GTK's About dialog with only a program name and a version, for the
tests to compare the application's About dialog with, pixel for pixel.

  about_reference.py NAME VERSION

It calls GTK through ctypes (no bindings are needed), prints "shown" once the
dialog is up, and runs until it is killed.
"""
import ctypes
import sys


def main():
    name, version = sys.argv[1], sys.argv[2]
    gtk = ctypes.CDLL("libgtk-3.so.0")
    gtk.gtk_init_check.restype = ctypes.c_int
    if not gtk.gtk_init_check(None, None):
        sys.exit("about_reference: no display")
    gtk.gtk_about_dialog_new.restype = ctypes.c_void_p
    dialog = ctypes.c_void_p(gtk.gtk_about_dialog_new())
    gtk.gtk_about_dialog_set_program_name(dialog, name.encode())
    gtk.gtk_about_dialog_set_version(dialog, version.encode())
    gtk.gtk_about_dialog_set_logo_icon_name(dialog, None)  # no logo, not a missing-image sign
    gtk.gtk_widget_show(dialog)
    for _ in range(200):
        gtk.gtk_main_iteration_do(0)
    print("shown", flush=True)
    gtk.gtk_main()


if __name__ == "__main__":
    main()
