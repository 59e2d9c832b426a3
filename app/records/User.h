#pragma once

#include <QList>
#include <QString>

// An operator, a row of "users".
class User
{
public:
    // The default user "DEFAULT_USER": read from its row when there is one
    // (a built-in password found there in the clear is replaced by its hash,
    // which the next save writes), else the built-in defaults. Throws
    // QueryFailedException when there is no database.
    User();
    User(const User &other) = default;
    virtual ~User() = default;
    virtual User &operator=(const User &other) = default;
    // Equal texts (the six of them) and the same active flag.
    virtual bool operator==(const User &other) const;

    // True when a row with this user id exists.
    bool isDatabase() const;
    // Update when the row exists, else insert.
    bool save();
    // Rewrites the row of this user id; a creation time never loaded keeps
    // the stored one.
    bool Update();
    // Reloads name, password, first and last name and the active flag from
    // the row; throws QueryFailedException when the row cannot be read. Does
    // nothing when there is no row.
    void refresh();
    // Deletes the row (and by cascade the user's calibrations). Refused,
    // with false, for the current user.
    bool Delete();

    static User *LoadById(const QString &userId);
    static QList<User> LoadAll();

    // The user logged in, who must not be deleted.
    static void setCurrentUserId(const QString &userId);
    static QString currentUserId();

    QString userId;
    QString userName;
    // The salted hash of the password (PasswordHash).
    QString password;
    QString createdOn;
    QString firstName;
    QString lastName;
    bool active = true;

private:
    struct Unfilled {};
    // A record to be filled from a row; no database access.
    explicit User(Unfilled) {}
};
