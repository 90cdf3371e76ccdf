#pragma once
// Registers the common control classes (list view, header, status bar, toolbar, date
// picker …) once at start-up. False, after telling the user, when the system refuses;
// the program then ends with exit code 1.
bool InitCommonControlClasses();
