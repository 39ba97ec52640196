#pragma once
// What the registry's logic needs from its screen: the boxes, the lists and a few visible
// states. The window implements it over its widgets; VoterBoxes keeps it in memory for tests
// and benchmarks.

#include <QString>
#include <QStringList>

#include <array>

namespace votrana {

class VoterScreen {
  public:
    virtual ~VoterScreen() = default;

    virtual QString box(int i) const = 0; // Text2(i), 0..21
    virtual void setBox(int i, const QString &text) = 0;
    virtual QString leader() const = 0; // Combo4's text
    virtual void setLeader(const QString &text) = 0;
    virtual QString relation() const = 0; // Combo3's text
    virtual void setRelation(const QString &text) = 0;
    virtual QString notes(int panel) const = 0; // Text3(panel)
    virtual void setNotes(int panel, const QString &text) = 0;
    virtual int vote() const = 0; // the selected Option2
    virtual void setVote(int v) = 0;
    virtual void setStatus(const QString &text) = 0; // Instru
    virtual void focusBox(int i) = 0;

    // Results list Combo1.
    virtual void addResults(const QStringList &entries) = 0;
    virtual void clearResults() = 0;
    virtual void setResultsText(const QString &text) = 0;

    virtual void showAddressList(const QStringList &entries, const QString &text) = 0; // Combo9
    virtual void hideAddressList() = 0;
    virtual void showUnlockBox() = 0; // Tsen: visible, empty, focused
    virtual void resetOverlays() = 0; // help arrow and balloon hidden, Combo2 narrowed
};

// The screen as plain values.
class VoterBoxes : public VoterScreen {
  public:
    QString box(int i) const override { return boxes.at(size_t(i)); }
    void setBox(int i, const QString &text) override { boxes.at(size_t(i)) = text; }
    QString leader() const override { return leaderText; }
    void setLeader(const QString &text) override { leaderText = text; }
    QString relation() const override { return relationText; }
    void setRelation(const QString &text) override { relationText = text; }
    QString notes(int panel) const override { return notesText.at(size_t(panel)); }
    void setNotes(int panel, const QString &text) override { notesText.at(size_t(panel)) = text; }
    int vote() const override { return voteChoice; }
    void setVote(int v) override { voteChoice = v; }
    void setStatus(const QString &text) override { status = text; }
    void focusBox(int i) override { focused = i; }

    void addResults(const QStringList &entries) override { results += entries; }
    void clearResults() override { results.clear(); }
    void setResultsText(const QString &text) override { resultsText = text; }

    void showAddressList(const QStringList &entries, const QString &text) override {
        addressList = entries;
        addressListText = text;
        addressListVisible = true;
    }
    void hideAddressList() override { addressListVisible = false; }
    void showUnlockBox() override { unlockBoxShown = true; }
    void resetOverlays() override { overlaysReset = true; }

    std::array<QString, 22> boxes;
    QString leaderText, relationText;
    std::array<QString, 3> notesText;
    int voteChoice = 2;
    QString status;
    int focused = -1;
    QStringList results;
    QString resultsText;
    QStringList addressList;
    QString addressListText;
    bool addressListVisible = false;
    bool unlockBoxShown = false;
    bool overlaysReset = false;
};

} // namespace votrana
