#pragma once
// The installer images that the installer sheet keeps in its cache folder (the user's application
// data folder's "Velmo"), deleted with the user's own rights.

namespace uninstaller {

// Deletes the visible plain files directly in the cache folder whose names match "samba3*.dmg";
// folders, hidden files and other names stay. Nothing happens when the folder is missing, not a
// folder or not writable; an image that cannot be deleted is passed over. Returns how many went.
int deleteCachedInstallerImages();

} // namespace uninstaller
