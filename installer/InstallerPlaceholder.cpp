// Replaced by the installer's classes.
