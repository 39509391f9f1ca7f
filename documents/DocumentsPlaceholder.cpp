// Replaced by the folder's classes.
