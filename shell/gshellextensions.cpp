/*
 * Gives the one shared GShellExtensions, created on first call and kept for the whole process.
 */
#include "shell/gshellextensions.h"

GShellExtensions& shellExtensions()
{
    static GShellExtensions extensions;
    return extensions;
}
